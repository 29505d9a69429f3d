// The input state: changes fed between frames take effect at the start of the next one.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

namespace {
// The three answers Input gives for one key or button in the current frame, compared together so
// that an edge reported at the wrong time is caught along with the held state.
struct KeyFrame {
    bool held, down, up;
};
KeyFrame KeyNow(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }
KeyFrame ButtonNow(const char* b) {
    return {Input::GetButton(b), Input::GetButtonDown(b), Input::GetButtonUp(b)};
}
bool operator==(const KeyFrame& a, const KeyFrame& b) {
    return a.held == b.held && a.down == b.down && a.up == b.up;
}

// The input state is static and shared by the whole program, so it is cleared on both sides of
// each test to keep held keys from leaking into others.
class InputState : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};
}  // namespace

// A press and a release fed before the same frame must not cancel out, or a quick tap would be
// lost. The press is applied in the first frame and the release waits for the second.
TEST_F(InputState, TapIsDownForOneFrameThenUp) {
    Input::SetKey(KeyCode::R, true);
    Input::SetKey(KeyCode::R, false);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((KeyNow(KeyCode::R) == KeyFrame{false, false, false})) << "nothing changes before the frame";
    Input::BeginFrame();
    EXPECT_TRUE((KeyNow(KeyCode::R) == KeyFrame{true, true, false}));
    Input::BeginFrame();
    EXPECT_TRUE((KeyNow(KeyCode::R) == KeyFrame{false, false, true}));
    Input::BeginFrame();
    EXPECT_TRUE((KeyNow(KeyCode::R) == KeyFrame{false, false, false}));
}

TEST_F(InputState, HeldKeyIsDownOnlyInItsFirstFrame) {
    Input::SetKey(KeyCode::Space, true);
    Input::BeginFrame();
    EXPECT_TRUE((KeyNow(KeyCode::Space) == KeyFrame{true, true, false}));
    Input::SetKey(KeyCode::Space, true);  // again while held: no new edge
    Input::BeginFrame();
    EXPECT_TRUE((KeyNow(KeyCode::Space) == KeyFrame{true, false, false}));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::GetKey(KeyCode::R)) << "other keys stay up";
    Input::SetKey(KeyCode::Space, false);
    Input::BeginFrame();
    EXPECT_TRUE((KeyNow(KeyCode::Space) == KeyFrame{false, false, true}));
}

TEST_F(InputState, ChangesOfDifferentKeysApplyInTheSameFrame) {
    Input::SetKey(KeyCode::A, true);
    Input::SetKey(KeyCode::D, true);
    Input::SetKey(KeyCode::A, false);  // waits a frame: A already changed
    // Of the three queued changes, both presses apply here. The release of A waits for the next
    // frame without holding D back.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
}

TEST_F(InputState, ButtonsFollowTheSameFrameRules) {
    Input::SetButton("Fire1", true);
    Input::SetButton("Fire1", false);
    Input::BeginFrame();
    EXPECT_TRUE((ButtonNow("Fire1") == KeyFrame{true, true, false}));
    // A name that was not fed reads as released and is no error.
    EXPECT_TRUE((ButtonNow("Jump") == KeyFrame{false, false, false}));
    Input::BeginFrame();
    EXPECT_TRUE((ButtonNow("Fire1") == KeyFrame{false, false, true}));
}

TEST_F(InputState, AxesAndMouseKeepTheLastValueFedUntilFedAgain) {
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::SetAxis("Horizontal", 0.25f);
    Input::SetAxis("Horizontal", 0.5f);
    Input::SetMousePosition({10, 20, 0});
    // Fed values stay invisible until BeginFrame. The last one then wins, so 0.25 is skipped,
    // unlike key changes, which are spread over frames.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    // Equal to GetAxis at once, so the fed value is not smoothed on its way.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
}

TEST_F(InputState, ResetReleasesEverythingWithoutEdges) {
    Input::SetKey(KeyCode::W, true);
    Input::SetAxis("Vertical", 1);
    Input::BeginFrame();
    // This release is still queued when Reset runs. Reset must drop it, otherwise the next frame
    // would report an up edge.
    Input::SetKey(KeyCode::W, false);
    Input::Reset();
    Input::BeginFrame();
    EXPECT_TRUE((KeyNow(KeyCode::W) == KeyFrame{false, false, false}));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// Names are case-sensitive, so "a" is refused. None is a real enumerator, but it is refused as a
// name too.
TEST(KeyCodes, ParseByTheirExactNames) {
    struct Case {
        const char* name;
        bool ok;
        KeyCode code;
    } cases[] = {
        {"A", true, KeyCode::A},
        {"Z", true, KeyCode::Z},
        {"Alpha0", true, KeyCode::Alpha0},
        {"Alpha9", true, KeyCode::Alpha9},
        {"Space", true, KeyCode::Space},
        {"LeftShift", true, KeyCode::LeftShift},
        {"UpArrow", true, KeyCode::UpArrow},
        {"F12", true, KeyCode::F12},
        {"Mouse2", true, KeyCode::Mouse2},
        {"Backspace", true, KeyCode::Backspace},
        {"a", false, KeyCode::None},
        {"None", false, KeyCode::None},
        {"F13", false, KeyCode::None},
        {"Count_", false, KeyCode::None},
        {"", false, KeyCode::None},
    };
    for (auto& c : cases) {
        KeyCode k = KeyCode::None;
        EXPECT_EQ(KeyCodeFromName(c.name, k), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(k, c.code) << c.name;
            // Turning the code back into its name must give the text it was parsed from.
            EXPECT_STREQ(KeyCodeName(k), c.name);
        }
    }
}
