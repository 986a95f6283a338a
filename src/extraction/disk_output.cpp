/*
 * Carries out the output tree's steps on the real file system through the platform layer, each
 * folder step acting on the process's current folder. hold_archive must run before write_file,
 * which reads entry data through the archive it keeps and passes the archive's identity to file
 * creation. The extraction folder is recorded once as a mark and returned to between entries; the
 * destructor hands that mark to platform::forget_folder. One scratch buffer, made with the object,
 * is lent to every data fetch.
 */
#include "disk_output.h"

namespace extraction {
namespace {

constexpr std::size_t scratch_size = 256 * 1024;

// A link found in the way becomes link_in_the_way, and a plain failure becomes not_created; the
// verdict's other fields keep their defaults.
step_verdict verdict_of(platform::open_status opened) {
    switch (opened) {
        case platform::open_status::ok:
            return {};
        case platform::open_status::is_link:
            return {refusal::link_in_the_way};
        case platform::open_status::failed:
            break;
    }
    return {refusal::not_created};
}

// Turns a platform call's success flag into no refusal, or into the given refusal when the call
// failed.
refusal unless(bool done, refusal why) { return done ? refusal::none : why; }

}  // namespace

disk_output::disk_output()
    : scratch_(std::make_unique_for_overwrite<std::uint8_t[]>(scratch_size)) {}

disk_output::~disk_output() { platform::forget_folder(extraction_folder_); }

refusal disk_output::hold_archive(const pod::pod_archive& archive) {
    archive_ = &archive;
    return unless(platform::identify_file(archive.file, archive_identity_),
                  refusal::archive_not_identified);
}

refusal disk_output::enter_archive_folder(const std::string& path) {
    return unless(platform::enter_folder(path), refusal::not_created);
}

step_verdict disk_output::make_and_enter_folder(const std::string& name, folder_role role,
                                                std::uint32_t) {
    // The user's own folders, so a link the user made there is followed; not an entry's.
    const auto links =
        role == folder_role::output ? platform::link_policy::follow : platform::link_policy::refuse;
    return verdict_of(platform::make_and_enter_folder(name, links));
}

refusal disk_output::remember_extraction_folder() {
    return unless(platform::remember_current_folder(extraction_folder_), refusal::not_created);
}

refusal disk_output::return_to_extraction_folder() {
    return unless(platform::return_to_folder(extraction_folder_), refusal::not_created);
}

// A file left incomplete is removed.
step_verdict disk_output::write_file(const pod::pod_entry& entry, std::uint32_t,
                                     const std::string& file_name) {
    platform::handle file;
    const step_verdict created =
        verdict_of(platform::create_output_file(file_name, archive_identity_, file));
    // Stops before any data is read when the file could not be made, keeping that verdict (a link
    // or not_created).
    if (created.why != refusal::none) return created;
    const pod::fetch_status fetched =
        pod::fetch_entry_data(*archive_, entry, file, {scratch_.get(), scratch_size});
    // A fetch that fails on damaged data becomes data_unreadable, which status_of turns into
    // damaged_input; any other fetch failure counts as not_created, ending as cannot_write_output.
    if (fetched != pod::fetch_status::ok) {
        platform::discard_new_file({}, file_name, file);
        return {fetched == pod::fetch_status::damaged ? refusal::data_unreadable
                                                      : refusal::not_created};
    }
    // Keeping the new file can fail as well, and that is reported as not_created.
    return {unless(platform::keep_new_file({}, file_name, file), refusal::not_created)};
}

}  // namespace extraction
