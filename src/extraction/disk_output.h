// The plan's steps done on the disk, in the process's current folder: folders held by marks,
// links in an entry's way refused, a file written new and put in place of any file there.
#pragma once

#include <cstdint>
#include <memory>

#include "output_tree.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace extraction {

class disk_output final : public output_tree {
public:
    disk_output();
    ~disk_output();
    disk_output(const disk_output&) = delete;
    disk_output& operator=(const disk_output&) = delete;

    refusal hold_archive(const pod::pod_archive& archive) override;
    refusal enter_archive_folder(const std::string& path) override;
    step_verdict make_and_enter_folder(const std::string& name, folder_role role,
                                       std::uint32_t entry) override;
    refusal remember_extraction_folder() override;
    refusal return_to_extraction_folder() override;
    step_verdict write_file(const pod::pod_entry& entry, std::uint32_t number,
                            const std::string& file_name) override;

private:
    const pod::pod_archive* archive_ = nullptr;
    // Taken from the open handle: however an entry's name reaches the archive, it is refused.
    platform::file_identity archive_identity_;
    platform::folder_mark extraction_folder_;
    // Bounce buffer for copies the kernel will not do; the only memory that grows with data.
    // Left uninitialised: pages are only touched when the kernel refuses to copy by itself.
    std::unique_ptr<std::uint8_t[]> scratch_;
};

}  // namespace extraction
