// An output file's life, the same on every platform: created new, whatever stood at its name
// replaced rather than written through, and removed by an interruption until it is closed.
#include "platform/files.h"
#include "platform/process.h"

namespace platform {

open_status create_output_file(const std::string& name, const file_identity& archive,
                               handle& file) {
    // A fresh tree costs the one create; only a name already taken pays for its replacement.
    create_status created = create_new_file(name, file);
    if (created == create_status::exists) {
        const open_status cleared = make_way_for_file(name, archive);
        if (cleared != open_status::ok) return cleared;
        created = create_new_file(name, file);
    }
    if (created != create_status::ok) return open_status::failed;
    // Noted once it is surely ours: an interruption just before leaves an empty file, never
    // removes what stood at the name.
    if (!note_file_being_written(name)) {
        discard_output_file(file, name);
        return open_status::failed;
    }
    return open_status::ok;
}

bool close_output_file(handle file, const std::string& name) {
    // Every byte is written: an interruption from here on keeps the file.
    forget_file_being_written();
    if (close_new_file(file)) return true;
    remove_new_file(name);
    return false;
}

void discard_output_file(handle file, const std::string& name) {
    close_handle(file);
    remove_new_file(name);
    forget_file_being_written();
}

}  // namespace platform
