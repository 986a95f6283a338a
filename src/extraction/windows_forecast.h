// What Windows would make of stored names that a system where names are bytes writes as they
// are: its stored-name rule, characters no Windows name holds, trailing dots or blanks it drops,
// and names it files where an earlier entry's name is (letter case). One rule for the lister's
// notes on an archive and the packer's warnings on the archive it wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "modelled_output.h"
#include "name_policy.h"
#include "output_tree_model.h"
#include "platform/names.h"

namespace extraction {

// How Windows would take a name written as it is elsewhere.
enum class windows_difference : std::uint8_t {
    refused,                  // the stored-name rule refuses it there: the verdict tells which
    cannot_be_created,        // a control character or one of <>"|?*
    trailing_dots_or_blanks,  // dropped, so Windows acts on another name
    same_name,                // filed where an earlier entry's name is
};

struct windows_note {
    windows_difference what;
    name_verdict verdict = name_verdict::ok;  // refused: the rule it breaks
    std::uint32_t other_entry = 0;            // same_name: the entry behind the earlier name
};

// The names noted so far as Windows would file them. The tree only tells which names Windows
// takes as one, so its items are all filed as folders; it is the compact, keyed-hash tree of
// the lister's model (output_tree_model.h), so no choice of names makes it slow or big.
struct windows_filing {
    explicit windows_filing(const platform::path_style& windows_style) : style(&windows_style) {}
    windows_filing(const windows_filing&) = delete;
    windows_filing& operator=(const windows_filing&) = delete;

    const platform::path_style* style;  // Windows' rules, with its code page where it is known
    modelled_tree tree;
    stored_path path;  // the last name's, kept for its storage
};

// The first thing Windows would make otherwise of name, written as entry number (names noted
// in entry order); none when Windows takes it as it is. first_new_level is the first level of
// its path (0 for its first folder) that made a new item where it was written, no_new_level
// for none: from there on a component Windows files where an earlier name is differs from
// that name only in what Windows folds or drops.
[[nodiscard]] std::optional<windows_note> note_on_windows(windows_filing& filing,
                                                          std::string_view name,
                                                          std::uint32_t number,
                                                          std::size_t first_new_level);

}  // namespace extraction
