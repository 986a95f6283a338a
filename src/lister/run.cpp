#include "run.h"

#include "dialogue.h"

namespace lister {

listing_outcome run_lister(std::span<const char* const> arguments) {
    extraction::opened_archive opened;
    if (const auto failed = extraction::open_and_introduce(arguments, texts, opened)) {
        return {*failed};
    }
    return list_archive(opened);
}

}  // namespace lister
