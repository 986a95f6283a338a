// The plan's steps foreseen on a model of the disk, as they would go in an empty folder where
// the archive lies: each folder and file filed as the system files names (platform::
// name_filing), so two names the system takes as one meet, and what stands in a step's way
// is told with the entry behind it. Nothing is made, changed or removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "output_tree.h"
#include "output_tree_model.h"
#include "platform/names.h"

namespace extraction {

inline constexpr std::size_t no_new_level = std::numeric_limits<std::size_t>::max();

// What the model saw of the entry it last wrote, for the lister's notes.
struct modelled_entry {
    std::uint32_t number = 0;
    // The first level of its path (0 for its first folder) that made a new item.
    std::size_t first_new_level = no_new_level;
    bool trailing_dropped = false;     // the system drops trailing dots or blanks of a component
    std::uint32_t replaced_entry = 0;  // the entry whose file it replaced; 0: none
};

class modelled_output final : public output_tree {
public:
    explicit modelled_output(const platform::path_style& style) : style_(&style) {}

    refusal hold_archive(const pod::pod_archive& archive) override;
    refusal enter_archive_folder(const std::string& path) override;
    step_verdict make_and_enter_folder(const std::string& name, folder_role role,
                                       std::uint32_t entry) override;
    refusal remember_extraction_folder() override;
    refusal return_to_extraction_folder() override;
    step_verdict write_file(const pod::pod_entry& entry, std::uint32_t number,
                            const std::string& file_name) override;

    [[nodiscard]] const modelled_entry& last_entry() const { return entry_; }
    [[nodiscard]] const modelled_tree& tree() const { return tree_; }

private:
    void begin_entry(std::uint32_t number);

    const platform::path_style* style_;
    modelled_tree tree_;
    modelled_item extraction_folder_ = model_root;
    modelled_item current_ = model_root;
    std::size_t level_ = 0;  // folders entered below the extraction folder
    bool folders_drop_trailing_ = false;
    modelled_entry entry_;
};

}  // namespace extraction
