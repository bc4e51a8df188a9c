#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/storage/save_status.h"
#include "screens/save_failure/save_failure_notice.h"

namespace {

class SaveFailureNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::SaveStatus::Reset(); }
    void TearDown() override { engine::SaveStatus::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }
    // The notice as the main scene builds it, on a canvas already in the world.
    SaveFailureNotice& Build() {
        engine::GameObject* canvas = world.SceneRoot().CreateChild("NoticeCanvas");
        BuildSaveFailureNotice(*canvas);
        return *canvas->GetComponent<SaveFailureNotice>();
    }
    engine::Engine world;
};

// The data folder failed at launch, before the main scene (and its notice) existed: an installed
// game in a read-only or full folder. The notice says so once it is there, and only once.
TEST_F(SaveFailureNoticeTest, AFailureBeforeTheNoticeExistsIsToldOnceItIsThere) {
    engine::SaveStatus::ReportFailure("prefs.json");
    SaveFailureNotice& notice = Build();
    Frames(2);
    EXPECT_TRUE(notice.Showing());
    Frames(int(SaveFailureNotice::kShowSeconds * 60) + 2);
    EXPECT_FALSE(notice.Showing());
    engine::SaveStatus::ReportFailure("Easy.json"); // the same streak
    Frames(2);
    EXPECT_FALSE(notice.Showing());
}

TEST_F(SaveFailureNoticeTest, ANewStreakIsToldAndAWorkingFolderTellsNothing) {
    SaveFailureNotice& notice = Build();
    Frames(2);
    EXPECT_FALSE(notice.Showing());
    engine::SaveStatus::ReportFailure("prefs.json");
    Frames(1);
    EXPECT_TRUE(notice.Showing());
}

} // namespace
