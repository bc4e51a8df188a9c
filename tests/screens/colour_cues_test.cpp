// Cues that need no colour: wrong and conflicting digits carry a shape; every cell state stays apart
// under deuteranopia and protanopia simulations. The contrast of the texts on every screen is
// checked in screen_contrast_test.cpp.
#include <array>
#include <cmath>

#include "contrast_check.h"
#include "game/cell_details.h"
#include "game/game_screen_template.h"
#include "game/sudoku_game_play.h"
#include "game_moves.h"
#include "popup_test_support.h"
#include "rules/random_source.h"
#include "widgets/theme.h"

using namespace popup_test;

namespace {

using contrast::Linear;
using contrast::Of;
using contrast::Rgb;

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
Rgb Simulate(const Rgb& c, bool protan) {
    static constexpr double kDeutan[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    static constexpr double kProtan[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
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
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                               0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116;
        return Rgb{116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
    };
    const Rgb a = lab(p), b = lab(q);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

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
        {"plain", Theme::kLight.board, CellDetails::kRightDigit, false},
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
                const double c =
                    LabDistance(Simulate(Of(a.background), protan), Simulate(Of(b.background), protan));
                const bool digitsDiffer =
                    LabDistance(Simulate(Of(a.digit), protan), Simulate(Of(b.digit), protan)) >= 10;
                // The path is a faint tint by design: it shows where the selection is, not a state.
                EXPECT_TRUE(c >= 10 || digitsDiffer ||
                            (std::string(a.name) == "plain" && std::string(b.name) == "path"))
                    << (protan ? "protanopia: " : "deuteranopia: ") << a.name << " vs " << b.name << " " << c;
            }
}

} // namespace
