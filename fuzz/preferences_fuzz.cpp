// libFuzzer target of the stored-preferences reader (fuzz/README.md says how to build and run it).
//
// Each input is written as the store's file in a scratch folder and loaded. Checked on every input,
// besides "no crash, no hang, no sanitizer report":
//   - what loads writes back to a file that loads again to the same keys, values and order, with
//     nothing set aside (the repaired store is a fixed point);
//   - an input set aside as unreadable leaves an empty store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"

namespace fs = std::filesystem;

namespace {

struct Snapshot {
    std::vector<std::string> keys;
    std::vector<std::pair<int, std::string>> values;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const engine::PreferencesStore& s) {
    Snapshot out;
    out.keys = s.Keys();
    for (const auto& k : out.keys)
        out.values.emplace_back(s.GetInt(k, -7), s.GetString(k, "\x01"
                                                                "absent"));
    return out;
}

fs::path Scratch() {
    // A memory-backed folder when there is one: every input is a write, a load and a rename.
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("sudoku-prefs-fuzz-" + std::to_string(::getpid()));
}

} // namespace

const fs::path& Dir() {
    static const fs::path dir = Scratch();
    return dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogToStderr(false);
    Dir(); // made before the handler is registered, so it is still there when the handler runs
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(Dir(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = Dir();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    {
        std::ofstream(dir / std::string(engine::PreferencesStore::kFileName), std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::DataFolder folder(dir);
    Snapshot first;
    {
        engine::PreferencesStore store(folder);
        first = Take(store);
        const bool movedAside = store.SetAsideAs() && !folder.Exists(engine::PreferencesStore::kFileName);
        if (movedAside && !first.keys.empty()) __builtin_trap();
        // Force a write of what was loaded.
        store.SetInt("\x02"
                     "probe",
                     1);
        store.DeleteKey("\x02"
                        "probe");
        if (!store.Flush()) return 0; // a store too large to write stays as it is
    }
    engine::PreferencesStore again(folder);
    if (again.SetAsideAs() || !(Take(again) == first)) __builtin_trap();
    return 0;
}
