// The layer check run on a small tree of its own: which includes it lets through and which it
// refuses, resolved the way the compiler resolves them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

int RunCheck(const fs::path& root) {
    const std::string cmd =
        "bash " SUDOKU_SOURCE_DIR "/scripts/check-layers.sh '" + root.string() + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A tree of five layers: low <- mid <- top, side beside mid (both on low), pure alone.
class LayerCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("sudoku_layer_check_" + std::to_string(getpid()));
        fs::remove_all(root);
        Write("CMakeLists.txt", "sudoku_layer(low FOLDERS low LINKS Threads::Threads)\n"
                                "sudoku_layer(pure FOLDERS pure LINKS nlohmann_json::nlohmann_json)\n"
                                "sudoku_layer(mid FOLDERS mid LINKS low)\n"
                                "sudoku_layer(side FOLDERS side EXCLUDE \"_x\\\\.cpp$\" LINKS low)\n"
                                "sudoku_layer(top FOLDERS top more LINKS mid side)\n");
        for (const char* f :
             {"low/a.h", "low/sub/b.h", "pure/p.h", "mid/m.h", "side/s.h", "top/t.h", "more/o.h"})
            Write(std::string("src/") + f, "#pragma once\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }

    fs::path root;
};

TEST_F(LayerCheck, IncludesAreJudgedWhereTheCompilerFindsThem) {
    struct Case {
        const char* file;
        const char* include;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"mid/x.cpp", "\"low/a.h\"", true},                  // a linked layer
        {"top/x.cpp", "\"low/sub/b.h\"", true},              // linked through mid
        {"top/x.cpp", "\"more/o.h\"", true},                 // another folder of the same layer
        {"low/sub/x.cpp", "\"../a.h\"", true},               // up within its own folder
        {"mid/x.cpp", "\"m.h\"", true},                      // beside the file
        {"mid/x.cpp", "<nlohmann/json.hpp>", true},          // not in the tree
        {"mid/x.cpp", "\"top/t.h\"", false},                 // up the layers
        {"mid/x.cpp", "\"../top/t.h\"", false},              // up the layers, written relative
        {"low/sub/x.cpp", "\"../../top/t.h\"", false},       // the same from deeper down
        {"mid/x.cpp", "  #  include \"../top/t.h\"", false}, // spaced out
        {"mid/x.cpp", "\"side/s.h\"", false},                // across to a layer it does not link
        {"mid/x.cpp", "\"./../side/s.h\"", false},
        {"pure/x.cpp", "\"low/a.h\"", false}, // a layer of no links sees only itself
        {"pure/x.cpp", "\"../low/a.h\"", false},
        {"mid/x.cpp", "\"../../outside.h\"", false}, // leaves the source tree
        {"mid/x.cpp", "<SDL.h>", false},             // SDL outside its backend
        {"stray/x.cpp", "\"low/a.h\"", false},       // a folder of no layer
    };
    for (const auto& c : cases) {
        const std::string inc = c.include;
        Write(std::string("src/") + c.file,
              inc.find("include") != std::string::npos ? inc + "\n" : "#include " + inc + "\n");
        EXPECT_EQ(RunCheck(root), c.passes ? 0 : 1) << c.file << ": " << c.include;
        fs::remove(root / "src" / c.file);
    }
}

TEST(LayerCheckOnTheRepo, TheSourcesPass) {
    EXPECT_EQ(RunCheck(SUDOKU_SOURCE_DIR), 0);
}

} // namespace
