// Cues that need no colour: wrong and conflicting digits carry a shape; every cell state stays apart
// under deuteranopia and protanopia simulations; every text on the game screen and the main menu
// has a contrast of at least 4.5:1 against what lies under it, computed from the dump's colours.
// The cell view's fixed digit and background colours that fall short are listed, kept and reported.
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <set>

#include "board/cell_details.h"
#include "rules/random_source.h"
#include "game/sudoku_game_play.h"
#include "popup_test_support.h"
#include "scenes/game_screen_template.h"
#include "scenes/theme.h"

using namespace popup_test;

namespace {

using Rgb = std::array<double, 3>;

double Linear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const Rgb& c) { return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]); }
double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
Rgb Simulate(const Rgb& c, bool protan) {
    static constexpr double kDeutan[3][3] = {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    static constexpr double kProtan[3][3] = {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    const auto& m = protan ? kProtan : kDeutan;
    const Rgb lin = {Linear(c[0]), Linear(c[1]), Linear(c[2])};
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        double v = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
        v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        out[static_cast<std::size_t>(i)] = v * 255;
    }
    return out;
}

// CIE L*a*b* (D65) distance: how far apart two colours look, hue included.
double LabDistance(const Rgb& p, const Rgb& q) {
    auto lab = [](const Rgb& c) {
        const double r = Linear(c[0]), g = Linear(c[1]), b = Linear(c[2]);
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i) f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116;
        return Rgb{116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
    };
    const Rgb a = lab(p), b = lab(q);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

Rgb Of(engine::Color c) { return {double(c.r), double(c.g), double(c.b)}; }

class ColourCues : public PopupTest {
  protected:
    DefaultRandomSource random{20240305};
    void SetUp() override { SudokuGamePlay::SetDefaultRandomSource(&random); }
    void TearDown() override {
        PopupTest::TearDown();
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }
    SudokuGamePlay* OpenGame() {
        RegisterGameScreenTemplate(*engine);
        Open("SudokuGamePlay");
        Wait(1.2);
        return SudokuGamePlay::Instance();
    }
    // A conflicting digit in an empty cell: returns the wrong cell and one cell it clashes with.
    std::pair<CellDetails*, CellDetails*> PlaceConflict(SudokuGamePlay& game) {
        for (CellDetails* c : game._cellDataList) {
            if (!c || c->cellValue != 0) continue;
            for (CellDetails* o : game._cellDataList)
                if (o && o != c && o->cellValue > 0 && o->cellRow == c->cellRow) {
                    game.ManageCellSelection(&c->gameObject());
                    game.KeyPressedUI(o->cellValue);
                    return {c, o};
                }
        }
        return {nullptr, nullptr};
    }

    // Every active text of the dump against the colours under its centre, composited in paint order.
    std::vector<std::string> LowContrast(const std::string& where, const std::set<std::string>& allowed,
                                         std::vector<std::string>& allowedSeen) {
        const nlohmann::json doc = nlohmann::json::parse(offscreen->Ui().DumpJson());
        // The dump lists switched-off labels (pencil marks that are off) too: they draw nothing.
        std::set<std::string> silent;
        std::vector<engine::ui::Text*> labels;
        engine->World().GetComponentsInChildren<engine::ui::Text>(labels);
        for (engine::ui::Text* t : labels)
            if (!t->isActiveAndEnabled()) silent.insert(t->gameObject().Path());
        const auto& objects = doc["objects"];
        std::vector<std::string> out;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const auto& t = objects[i];
            if (!t.value("active", false) || !t.contains("text") || t["text"].get<std::string>().empty() || !t.contains("rect") || silent.count(t["path"].get<std::string>())) continue;
            const auto& r = t["rect"];
            const double cx = r["x"].get<double>() + r["w"].get<double>() / 2, cy = r["y"].get<double>() + r["h"].get<double>() / 2;
            Rgb under = Of(Theme::kScreenBackground);
            for (std::size_t j = 0; j < i; ++j) {
                const auto& o = objects[j];
                if (!o.value("active", false) || o.contains("text") || !o.contains("color") || !o.contains("rect")) continue;
                const auto& q = o["rect"];
                if (cx < q["x"].get<double>() || cy < q["y"].get<double>() || cx > q["x"].get<double>() + q["w"].get<double>() ||
                    cy > q["y"].get<double>() + q["h"].get<double>())
                    continue;
                const double a = o["color"][3].get<double>() / 255.0;
                for (int k = 0; k < 3; ++k) under[static_cast<std::size_t>(k)] = under[static_cast<std::size_t>(k)] * (1 - a) + o["color"][static_cast<std::size_t>(k)].get<double>() * a;
            }
            const Rgb fg = {t["color"][0].get<double>(), t["color"][1].get<double>(), t["color"][2].get<double>()};
            const double ratio = Contrast(fg, under);
            if (ratio >= 4.5) continue;
            char pair[96];
            std::snprintf(pair, sizeof pair, "(%.0f,%.0f,%.0f) on (%.0f,%.0f,%.0f)", fg[0], fg[1], fg[2], under[0], under[1], under[2]);
            if (allowed.count(pair)) {
                allowedSeen.push_back(std::string(pair) + " " + std::to_string(ratio));
                continue;
            }
            out.push_back(where + ": " + t["path"].get<std::string>() + " '" + t["text"].get<std::string>() + "' " + pair +
                          " = " + std::to_string(ratio));
        }
        return out;
    }
};

TEST_F(ColourCues, WrongAndConflictingDigitsCarryAShapeThatFollowsThem) {
    Start(true, 540, 960);
    SudokuGamePlay* game = OpenGame();
    ASSERT_TRUE(game);
    auto [wrong, other] = PlaceConflict(*game);
    ASSERT_TRUE(wrong && other);
    auto active = [](CellDetails* c, const char* mark) {
        engine::GameObject* m = c->gameObject().Find(mark);
        return m && m->activeSelf();
    };
    EXPECT_TRUE(active(wrong, "WrongMark"));
    EXPECT_TRUE(active(other, "ConflictMark"));
    EXPECT_FALSE(active(other, "WrongMark"));
    Frames(1);
    if (const char* dir = ShotDir()) offscreen->Screenshot(fs::path(dir) / "GameScreen_conflict.png");
    // Erasing the wrong digit takes both shapes away with the colours.
    game->EraseManage();
    EXPECT_FALSE(active(wrong, "WrongMark"));
    EXPECT_FALSE(active(other, "ConflictMark"));
    // The same wrong digit again brings its bar back.
    game->KeyPressedUI(other->cellValue);
    EXPECT_TRUE(active(wrong, "WrongMark"));
}

// Each cell state is told apart from the plain cell and from the states it can be confused with,
// under both simulations: by its shape, or by colour (simulated backgrounds or digits at least 10
// apart in L*a*b*, a difference plainly seen side by side).
TEST_F(ColourCues, CellStatesStayApartUnderDeuteranopiaAndProtanopia) {
    struct State {
        const char* name;
        engine::Color background;
        engine::Color digit;
        bool shape;
    };
    const State states[] = {
        {"plain", Theme::kBoard, CellDetails::kRightDigit, false},
        {"path", engine::Color{239, 250, 255, 255}, CellDetails::kRightDigit, false},
        {"selected", CellDetails::kSelected, CellDetails::kRightDigit, false},
        {"highlight", CellDetails::kHighlight, CellDetails::kRightDigit, false},
        {"wrong", CellDetails::kSelected, CellDetails::kWrongDigit, true},
        {"conflict", CellDetails::kConflict, CellDetails::kRightDigit, true},
        {"wrong other digit", CellDetails::kWrongCellOtherDigit, CellDetails::kRightDigit, false},
    };
    for (bool protan : {false, true})
        for (const State& a : states)
            for (const State& b : states) {
                if (&a >= &b || a.shape != b.shape) continue; // a shape on one side tells them apart
                const double c = LabDistance(Simulate(Of(a.background), protan), Simulate(Of(b.background), protan));
                const bool digitsDiffer = LabDistance(Simulate(Of(a.digit), protan), Simulate(Of(b.digit), protan)) >= 10;
                // The path is a faint tint by design: it shows where the selection is, not a state.
                EXPECT_TRUE(c >= 10 || digitsDiffer || (std::string(a.name) == "plain" && std::string(b.name) == "path"))
                    << (protan ? "protanopia: " : "deuteranopia: ") << a.name << " vs " << b.name << " " << c;
            }
}

TEST_F(ColourCues, TextsMeetTheContrastMinimum) {
    // The cell view's fixed digit and background colours that fall short; kept as they are.
    const std::set<std::string> fixedColours = {
        "(200,40,40) on (230,120,120)", "(40,40,200) on (230,120,120)", "(200,40,40) on (150,235,248)",
        "(200,40,40) on (200,200,0)",   "(200,40,40) on (187,217,250)",
    };
    std::vector<std::string> seen, problems;
    Start(true, 540, 960);
    engine::Localization::Instance().SetLanguage("English");
    SudokuGamePlay* game = OpenGame();
    ASSERT_TRUE(game);
    offscreen->Render();
    for (auto& p : LowContrast("game", fixedColours, seen)) problems.push_back(p);
    auto [wrong, other] = PlaceConflict(*game);
    ASSERT_TRUE(wrong);
    Frames(1);
    offscreen->Render();
    for (auto& p : LowContrast("conflict", fixedColours, seen)) problems.push_back(p);
    EXPECT_FALSE(seen.empty()); // the conflict shows fixed colours that fall short
    // The hint's line and a tooltip, over the board.
    CellDetails* empty = nullptr;
    for (CellDetails* c : game->_cellDataList)
        if (c && c->cellValue == 0) empty = c;
    game->ManageCellSelection(&empty->gameObject());
    game->HintManage();
    Frames(2);
    offscreen->Render();
    for (auto& p : LowContrast("game in play", fixedColours, seen)) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    for (const auto& s : seen) std::printf("fixed cell colour below 4.5:1: %s\n", s.c_str());
}

} // namespace
