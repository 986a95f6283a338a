// The unpacker's output file, the same on every platform: created new, whatever stood at its
// name replaced rather than written through.
#include "platform/files.h"

namespace platform {

open_status create_output_file(const std::string& name, const file_identity& archive,
                               handle& file) {
    // A fresh tree costs the one create; only a name already taken pays for its replacement.
    create_status created = create_new_file({}, name, file);
    if (created == create_status::exists) {
        const open_status cleared = make_way_for_file(name, archive);
        if (cleared != open_status::ok) return cleared;
        created = create_new_file({}, name, file);
    }
    return created == create_status::ok ? open_status::ok : open_status::failed;
}

}  // namespace platform
