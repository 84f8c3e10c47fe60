// The stage camera: when a map fits, where the goal lies, how the camera
// glides to it, the shake, hit and focus offsets, and its targets.
#include "camera_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// A power of two, so sums of frames are exact in binary and a time such as 7/64 carries no
// rounding.
constexpr double DT = 1.0 / 64;
// The Part's decimals (0.55 of the height) are not exact in binary.
constexpr double EPS = 1e-9;

// ---------------------------------------------------------------- fits

struct FitsCase {
  // A map size in cells, the window and its flags, with the answer expected from both forms of
  // fits.
  const char* name;
  int mapW, mapH; // cells
  int screenW, screenH;
  double scale;
  bool phone, twitch;
  bool fits;
};

// At scale 5 a cell takes 80 window pixels. Twelve columns are 960 of 1280 and fit, thirteen are
// 1040 and do not; nine rows are exactly 720, so a map as large as the limit still fits. The
// phone's limit is met the same way by 8 * 80 = 640, and Twitch's by 9 * 64 = 576, which is 80 %
// of 720.
TEST(CameraFits, ByMapWindowScaleAndFlags) {
  const FitsCase cases[] = {
      {"desktop, widest that fits", 12, 9, 1280, 720, 5, false, false, true},
      {"desktop, one column too wide", 13, 9, 1280, 720, 5, false, false, false},
      {"desktop, one row too tall", 12, 10, 1280, 720, 5, false, false, false},
      {"phone: half the width", 12, 9, 1280, 720, 5, true, false, false},
      {"phone, narrow map", 8, 9, 1280, 720, 5, true, false, true},
      {"twitch: 80 % of the height", 12, 9, 1280, 720, 5, false, true, false},
      {"twitch, zoomed out to 4", 12, 9, 1280, 720, 4, false, true, true},
      {"phone and twitch", 8, 7, 1280, 720, 5, true, true, true},
      {"big window", 19, 13, 1920, 1080, 5, false, false, true},
  };
  for (const FitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double mapW = c.mapW * 16 * c.scale, mapH = c.mapH * 16 * c.scale;
    // The static form takes sizes in window pixels, while the member below works them out from the
    // board and the view. Both must agree on every row.
    EXPECT_EQ(Camera::fits(mapW, mapH, c.screenW, c.screenH, c.phone, c.twitch), c.fits);
    CameraBoard b(c.mapW, c.mapH);
    const CameraView view{c.screenW, c.screenH, c.scale, c.phone, c.twitch};
    EXPECT_EQ(b.stage.camera.fits(*b.board, view), c.fits);
  }
}

// With no map there is no size to compare, and the answer is no.
TEST(CameraFits, ABoardWithoutAMapDoesNotFit) {
  CameraBoard b(12, 9, false);
  EXPECT_FALSE(b.stage.camera.fits(*b.board, desktopView()));
}

// ---------------------------------------------------------------- goal

struct GoalCase {
  // Goals are in virtual pixels, that is window pixels divided by the scale.
  const char* name;
  int mapW, mapH;
  std::optional<Camera::Focus> focus;
  double goalX, goalY; // with the hero on (3, 4) at 1280 by 720, scale 5
};

// Centred, the 12 by 9 map leaves (1280 - 960) / (2 * 5) = 32 at the side and nothing above. A
// focus is given in window pixels and subtracted after division by the scale: 100 becomes 20 and
// 25 becomes 5.
TEST(CameraGoal, CentredOrFollowing) {
  // Following: -3 * 16 + 0.45 * 1280 / 5 = 67.2 and -4 * 16 + 0.55 * 720 / 5 = 15.2.
  const GoalCase cases[] = {
      {"a map that fits is centred", 12, 9, std::nullopt, 32, 0},
      {"a focus with override follows even there", 12, 9, Camera::Focus{0, 100, true}, 67.2, 15.2 - 20},
      {"a focus without override stays centred, displaced", 12, 9, Camera::Focus{25, 100, false}, 32 - 5,
       -20},
      {"a larger map follows at 45 % and 55 %", 20, 9, std::nullopt, 67.2, 15.2},
      {"a taller map too", 12, 20, std::nullopt, 67.2, 15.2},
  };
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(c.name);
    CameraBoard b(c.mapW, c.mapH);
    Camera& cam = b.stage.camera;
    cam.follow(b.add(3, 4));
    if (c.focus) cam.setFocus(c.focus->x, c.focus->y, c.focus->override);
    // A quarter second at speed 4 reaches the goal.
    cam.update(0.25, *b.board, desktopView());
    EXPECT_NEAR(cam.getX(), c.goalX, EPS);
    EXPECT_NEAR(cam.getY(), c.goalY, EPS);
  }
}

// On a map that fits, the goal comes from the map's size alone, so the hero's walk from (3, 4) to
// about (6.9, 2.0) must not move the camera in any frame.
TEST(CameraGoal, AFittingMapStaysWhileTheHeroWalks) {
  CameraBoard b(12, 9);
  Camera& cam = b.stage.camera;
  const PieceId hero = b.add(3, 4);
  cam.follow(hero);
  cam.update(0.25, *b.board, desktopView());
  for (int i = 0; i < 64; ++i) {
    b.at(hero).x = 3 + i / 16.0;
    b.at(hero).y = 4 - i / 32.0;
    cam.update(DT, *b.board, desktopView());
    EXPECT_DOUBLE_EQ(cam.getX(), 32) << i;
    EXPECT_DOUBLE_EQ(cam.getY(), 0) << i;
  }
}

// ---------------------------------------------------------------- smoothing

TEST(CameraSmoothing, OneFrameLongerThanOneOverSpeedReachesTheGoal) {
  // Twenty columns do not fit, so the camera follows its target instead of centring the map.
  CameraBoard b(20, 9);
  Camera& cam = b.stage.camera;
  const PieceId hero = b.add(3, 4);
  cam.follow(hero);
  // Time times speed is 17/64 * 4 = 1.0625, more than the whole way. The share has to stop at 1,
  // or the camera would shoot past its goal.
  cam.update(0.25 + DT, *b.board, desktopView());
  EXPECT_NEAR(cam.getX(), 67.2, EPS);
  EXPECT_NEAR(cam.getY(), 15.2, EPS);

  // A pan point: 1/18 s; 1/16 s is longer.
  cam.panTo(10, 2);
  cam.update(1.0 / 16, *b.board, desktopView());
  EXPECT_NEAR(cam.getX(), -160 + 115.2, EPS);
  EXPECT_NEAR(cam.getY(), -32 + 79.2, EPS);

  // Half of 1/speed goes half the way.
  cam.follow(hero);
  // 0.125 * 4 = 0.5, so the camera ends midway between the pan point's goal (-44.8, 47.2) and the
  // hero's (67.2, 15.2).
  cam.update(0.125, *b.board, desktopView());
  EXPECT_NEAR(cam.getX(), (-44.8 + 67.2) / 2, EPS);
  EXPECT_NEAR(cam.getY(), (47.2 + 15.2) / 2, EPS);
}

TEST(CameraSmoothing, SixtyFramesASecond) {
  struct Case {
    const char* name;
    bool pan;
    int frames;
    double leftAtMost, leftAtLeast;
  };
  const Case cases[] = {
      {"a hero: 98 % in one second", false, 60, 0.02, 0.01},
      {"a pan point: over 99 % in a quarter second", true, 15, 0.01, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraBoard b(40, 30);
    Camera& cam = b.stage.camera;
    const PieceId hero = b.add(3, 4);
    cam.follow(hero);
    // Puts the camera on the hero's goal at once, so the distance measured below starts from rest
    // and not partway through a glide.
    cam.instaFocus = true;
    cam.update(DT, *b.board, desktopView());
    const double fromX = cam.getX(), fromY = cam.getY();
    // The target moves ten cells right and five down.
    if (c.pan)
      cam.panTo(13, 9);
    else {
      b.at(hero).x = 13;
      b.at(hero).y = 9;
    }
    // The goal moves against the target: ten cells right at 16 virtual pixels each is 160 less in
    // x, and five down is 80 less in y.
    const double toX = fromX - 160, toY = fromY - 80;
    for (int i = 0; i < c.frames; ++i)
      cam.update(1.0 / 60, *b.board, desktopView());
    // The share of the way still to go, 1 at the start and 0 at the goal. It must be the same on
    // both axes, or the camera would travel along a curve.
    const double leftX = (cam.getX() - toX) / (fromX - toX), leftY = (cam.getY() - toY) / (fromY - toY);
    EXPECT_LE(leftX, c.leftAtMost);
    EXPECT_GE(leftX, c.leftAtLeast);
    EXPECT_NEAR(leftX, leftY, EPS);
  }
}

// Characters and npcs are followed at speed 4, a flux and both kinds of point at 18. All stand on
// (3, 4), so only the speed differs between the rows.
TEST(CameraSmoothing, SpeedFollowsTheTargetKind) {
  struct Case {
    const char* name;
    double speed;
  };
  const Case cases[] = {{"hero", 4}, {"npc", 4}, {"flux", 18}, {"fixed point", 18}, {"pan point", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraBoard b(20, 9);
    Camera& cam = b.stage.camera;
    const std::string kind = c.name;
    if (kind == "hero") cam.follow(b.add(3, 4, PieceType::character));
    if (kind == "npc") cam.follow(b.add(3, 4, PieceType::npc));
    if (kind == "flux") cam.follow(b.add(3, 4, PieceType::flux));
    if (kind == "fixed point") cam.lookAt(3, 4);
    if (kind == "pan point") cam.panTo(3, 4);
    EXPECT_EQ(cam.getSpeed(*b.board), c.speed);
    cam.update(DT, *b.board, desktopView());
    // The camera starts at 0, so its first frame covers speed / 64 of the goal: 67.2 * 4 / 64 =
    // 4.2 for the hero and 18.9 at speed 18.
    EXPECT_NEAR(cam.getX(), 67.2 * c.speed / 64, EPS);
    EXPECT_NEAR(cam.getY(), 15.2 * c.speed / 64, EPS);
  }
}

// speedX and speedY hold the size of the last change per update, without its direction. Here x
// falls by 32.8 * 18 / 64 = 9.225 and y grows by about 18.34, yet both speeds are positive, hence
// the opposite signs in the last two checks.
TEST(CameraSmoothing, SpeedsAreTheAbsoluteChanges) {
  CameraBoard b(20, 9);
  Camera& cam = b.stage.camera;
  cam.x = 100;
  cam.y = -50;
  cam.lookAt(3, 4); // goal (67.2, 15.2): x falls, y grows
  cam.update(DT, *b.board, desktopView());
  const double f = 18.0 / 64;
  EXPECT_NEAR(cam.speedX, (100 - 67.2) * f, EPS);
  EXPECT_NEAR(cam.speedY, (15.2 + 50) * f, EPS);
  EXPECT_NEAR(cam.getX(), 100 - cam.speedX, EPS);
  EXPECT_NEAR(cam.getY(), -50 + cam.speedY, EPS);
}

TEST(CameraSmoothing, InstaFocusJumpsOnceThenGlides) {
  CameraBoard b(20, 9);
  Camera& cam = b.stage.camera;
  cam.lookAt(3, 4);
  cam.update(DT, *b.board, desktopView());
  const double speedX = cam.speedX, speedY = cam.speedY;
  // The speeds must not be zero here, or the later check that the jump leaves them alone would
  // prove nothing.
  ASSERT_GT(speedX, 0);

  // A zoom to 4: the goal moves, the camera jumps there and keeps its speeds.
  cam.instaFocus = true;
  cam.update(DT, *b.board, desktopView(4));
  // The update clears the flag itself, so a caller sets it anew for each jump.
  EXPECT_FALSE(cam.instaFocus);
  EXPECT_NEAR(cam.getX(), -48 + 0.45 * 1280 / 4, EPS);
  EXPECT_NEAR(cam.getY(), -64 + 0.55 * 720 / 4, EPS);
  EXPECT_EQ(cam.speedX, speedX);
  EXPECT_EQ(cam.speedY, speedY);

  // Back to 5: it glides again.
  const double x = cam.getX();
  // From 96, where the jump ended, one frame covers 18/64 of the way to 67.2 and gives 87.9.
  cam.update(DT, *b.board, desktopView(5));
  EXPECT_NEAR(cam.getX(), x + (67.2 - x) * 18 / 64, EPS);
}

// ---------------------------------------------------------------- offsets

// The camera's position after each update.
struct Step {
  double x, y;
};

// The map fits, so the camera rests at (32, 0) and every departure from it is the shake's.
TEST(CameraOffsets, AShakeShowsFromTheSecondUpdateAndEndsAfterFourTenths) {
  for (double multiplier : {1.0, 2.0}) {
    SCOPED_TRACE(multiplier);
    CameraBoard b(12, 9);
    Camera& cam = b.stage.camera;
    cam.panTo(3, 4); // speed 18: a sixteenth of a second reaches the goal
    cam.update(1.0 / 16, *b.board, desktopView());
    ASSERT_DOUBLE_EQ(cam.getX(), 32);

    // Four fresh numbers an update, at the extremes and between.
    const std::vector<double> script = {0.999, 0,   0,   0.999, 0.25, 0.75, 0.5,  0.5, 0,   0.999,
                                        0.999, 0,   0.1, 0.9,   0.3,  0.2,  0.6,  0.4, 0.8, 0.05,
                                        0.7,   0.7, 0.2, 0.95,  0.45, 0.55, 0.35, 0.65};
    // Exactly 28 numbers, four for each of seven updates. An eighth draw would find the script
    // empty, and the stage then fails the test.
    b.stage.randoms.assign(script.begin(), script.end());
    cam.shake(5, multiplier);
    std::vector<Step> seen;
    for (int i = 0; i < 8; ++i) {
      cam.update(1.0 / 16, *b.board, desktopView());
      seen.push_back({cam.getX(), cam.getY()});
    }
    // 0.4 s: seven updates of a sixteenth; the seventh removes it.
    EXPECT_FALSE(cam.offset.has_value());
    EXPECT_EQ(b.stage.randomsTaken, 28);

    // Each pair of numbers differs by less than 1, so the camera cannot stray further than half of
    // multiplier * 5.
    const double bound = 0.5 * multiplier * 5;
    EXPECT_DOUBLE_EQ(seen[0].x, 32);
    EXPECT_DOUBLE_EQ(seen[0].y, 0);
    for (int i = 1; i < 7; ++i) {
      SCOPED_TRACE(i);
      // Shown one update late: the numbers drawn in the update before.
      const double* r = &script[size_t(4 * (i - 1))];
      // The last factor 5 / 5 is the board scale over the full scale. With multiplier 1 the size
      // is 2.5, so the first pair, 0.999 and 0, moves x from 32 to 29.5025.
      const double size = 5 * 0.5 * multiplier * 5 / 5;
      EXPECT_NEAR(seen[size_t(i)].x, 32 - (r[0] - r[1]) * size, EPS);
      EXPECT_NEAR(seen[size_t(i)].y, 0 - (r[2] - r[3]) * size, EPS);
      EXPECT_LE(std::abs(seen[size_t(i)].x - 32), bound);
      EXPECT_LE(std::abs(seen[size_t(i)].y), bound);
    }
    // The seventh update still draws its four numbers, but they are never shown: the shake is gone
    // by the eighth.
    EXPECT_DOUBLE_EQ(seen[7].x, 32);
    EXPECT_DOUBLE_EQ(seen[7].y, 0);
  }
}

// The camera has room for one offset, so whichever of shake and focus is set last replaces the
// other.
TEST(CameraOffsets, ASecondShakeRestartsAndAShakeRemovesAFocus) {
  CameraBoard b(12, 9);
  Camera& cam = b.stage.camera;
  cam.panTo(3, 4);
  // Equal numbers cancel in each pair, so these shakes run their time without moving the camera,
  // and there are more than enough of them.
  for (int i = 0; i < 200; ++i)
    b.stage.randoms.push_back(0.5);
  cam.shake(5);
  for (int i = 0; i < 4; ++i)
    cam.update(1.0 / 16, *b.board, desktopView());
  cam.shake(5);
  // Ten updates in all make 0.625 s, longer than a single shake. The offset can only still be
  // there, at t = 6/16, if the second call began again from zero.
  for (int i = 0; i < 6; ++i)
    cam.update(1.0 / 16, *b.board, desktopView());
  ASSERT_TRUE(cam.offset.has_value()) << "the second shake runs its own 0.4 s";
  EXPECT_NEAR(std::get<Camera::Shake>(*cam.offset).t, 6.0 / 16, EPS);
  cam.update(1.0 / 16, *b.board, desktopView());
  EXPECT_FALSE(cam.offset.has_value());

  cam.setFocus(0, 100, true);
  cam.shake(5);
  ASSERT_TRUE(cam.offset.has_value());
  EXPECT_TRUE(std::holds_alternative<Camera::Shake>(*cam.offset));
  for (int i = 0; i < 8; ++i)
    cam.update(1.0 / 16, *b.board, desktopView());
  EXPECT_FALSE(cam.offset.has_value()) << "the focus does not come back";
  // A focus with override would make the camera follow the point even on this map, so resting at
  // the centred place shows that it is gone.
  EXPECT_NEAR(cam.getX(), 32, EPS);
  EXPECT_NEAR(cam.getY(), 0, EPS);

  // A focus during a shake replaces it too.
  cam.shake(5);
  cam.setFocus(0, 100, false);
  EXPECT_TRUE(std::holds_alternative<Camera::Focus>(*cam.offset));
}

// A hit throws the goal to one side at full strength and lets it return in a straight line over
// 0.1 s.
TEST(CameraOffsets, AHitKicksAndReturnsLinearly) {
  CameraBoard b(12, 9);
  Camera& cam = b.stage.camera;
  cam.panTo(3, 4);
  b.stage.randoms = {0.05}; // a = 0.5 rad
  cam.hit(5, *b.board);
  // A hit takes its one number when it is called, unlike a shake, which draws four in each update.
  EXPECT_EQ(b.stage.randomsTaken, 1);
  std::vector<Step> seen;
  for (int i = 0; i < 9; ++i) {
    // Read the goal itself: jump to it at every update.
    cam.instaFocus = true;
    cam.update(DT, *b.board, desktopView());
    seen.push_back({cam.getX(), cam.getY()});
  }
  const double dx = std::cos(0.5) * 5, dy = std::sin(0.5) * 5;
  // Like the shake, the kick is first seen in the second update.
  EXPECT_DOUBLE_EQ(seen[0].x, 32);
  EXPECT_DOUBLE_EQ(seen[0].y, 0);
  // t passes 0.1 in the seventh update (7/64); the eighth is back at rest.
  for (int i = 1; i < 7; ++i) {
    SCOPED_TRACE(i);
    // The share of the 0.1 s already gone. At the first visible step it is 0.15625, which leaves 5
    // * 0.84375 = 4.22 of the kick, and that is why the distance checked below lies between 4 and
    // 5.
    const double p = i * DT / 0.1;
    EXPECT_NEAR(seen[size_t(i)].x, 32 - dx * (1 - p), EPS);
    EXPECT_NEAR(seen[size_t(i)].y, -dy * (1 - p), EPS);
  }
  EXPECT_LE(std::hypot(seen[1].x - 32, seen[1].y), 5);
  EXPECT_GT(std::hypot(seen[1].x - 32, seen[1].y), 4);
  EXPECT_DOUBLE_EQ(seen[7].x, 32);
  EXPECT_DOUBLE_EQ(seen[7].y, 0);
  EXPECT_FALSE(cam.offset.has_value());
}

TEST(CameraOffsets, SizesUnderAZoomFollowTheFormulas) {
  // Window scale 5 (s0), board scale 3 or 5. In virtual pixels a shake moves
  // (r1 - r2) * s0 * 0.5 * m * s / S and a hit cos(a) * s0 * (1 - p) * s / S,
  // with s the board scale and S = k * s.
  for (double scale : {5.0, 3.0}) {
    SCOPED_TRACE(scale);
    const CameraView view = desktopView(scale);
    CameraBoard b(12, 9);
    Camera& cam = b.stage.camera;
    cam.panTo(3, 4);
    cam.instaFocus = true;
    cam.update(DT, *b.board, view);
    const double restX = cam.getX(), restY = cam.getY();
    // The centring divides by this full scale, while the offsets below also carry the board scale
    // on top. Using one for the other would shift every expected value.
    const double S = cam.getS(view);
    EXPECT_DOUBLE_EQ(restX, (1280 - 12 * 16 * S) / (2 * S));

    b.stage.randoms = {0.9, 0.1, 0.2, 0.7};
    // The update after this draws the four numbers and the next one shows them. They give 0.8 * 5
    // * 0.5 * 1.5 = 3 less in x and 0.5 * 5 * 0.5 * 1.5 = 1.875 more in y, each times scale / S.
    cam.shake(5, 1.5);
    cam.update(DT, *b.board, view);
    // Without the jump only 18/64 of the displacement would be seen, as the camera glides towards
    // its goal.
    cam.instaFocus = true;
    b.stage.randoms = {0, 0, 0, 0};
    cam.update(DT, *b.board, view);
    EXPECT_NEAR(cam.getX(), restX - 0.8 * 5 * 0.5 * 1.5 * scale / S, EPS);
    EXPECT_NEAR(cam.getY(), restY + 0.5 * 5 * 0.5 * 1.5 * scale / S, EPS);

    // A single number is enough because the hit replaces the shake. If that were still running,
    // its next draw would find the script empty and fail.
    b.stage.randoms = {0};
    cam.hit(5, *b.board); // a = 0: straight right
    cam.instaFocus = true;
    cam.update(DT, *b.board, view);
    cam.instaFocus = true;
    cam.update(DT, *b.board, view);
    // One frame of the return has passed when the kick is first shown, so 5 * 0.84375 is left of
    // it.
    EXPECT_NEAR(cam.getX(), restX - 5 * (1 - DT / 0.1) * scale / S, EPS);
    EXPECT_NEAR(cam.getY(), restY, EPS);
  }
}

// ---------------------------------------------------------------- targets

TEST(CameraTargets, ARemovedPieceKeepsTheCameraWhereItWas) {
  CameraBoard b(20, 9);
  Camera& cam = b.stage.camera;
  const PieceId hero = b.add(3, 4);
  cam.follow(hero);
  // One frame brings the camera only a sixteenth of the way, to x = 4.2. Arriving at 67.2 after
  // the removal therefore shows that the hero's last place is still the goal, not that the camera
  // merely stopped.
  cam.update(DT, *b.board, desktopView());
  b.board->removeObject(hero);
  ASSERT_FALSE(b.board->isOnBoard(hero));
  cam.update(0.25, *b.board, desktopView());
  EXPECT_NEAR(cam.getX(), 67.2, EPS);
  EXPECT_NEAR(cam.getY(), 15.2, EPS);
  // The speed also remains that of a character after the piece has left the board.
  EXPECT_EQ(cam.getSpeed(*b.board), 4);
}

// In each case the update has no goal to work out, and it must leave before it touches position,
// speeds or offset.
TEST(CameraTargets, NoTargetOrNoMapChangesNothing) {
  for (const char* name : {"no target", "no map", "an id the board lacks"}) {
    SCOPED_TRACE(name);
    const std::string kind = name;
    CameraBoard b(12, 9, kind != "no map");
    Camera& cam = b.stage.camera;
    // This case gets a target, so the absent map is the only thing that holds the camera back.
    if (kind == "no map") cam.lookAt(3, 4);
    if (kind == "an id the board lacks") cam.follow(PieceId(7));
    cam.x = 10;
    cam.y = 20;
    cam.speedX = 1;
    cam.speedY = 2;
    cam.instaFocus = true;
    // A pending shake makes the check stricter: an update that went on to it would ask the empty
    // script for a number and fail.
    cam.shake(5);
    // Comparing the whole dump catches a change in whatever it writes, without a check for each
    // field.
    const std::string before = cam.dump();
    cam.update(DT, *b.board, desktopView());
    EXPECT_EQ(cam.dump(), before);
    EXPECT_EQ(b.stage.randomsTaken, 0);
  }
}

TEST(CameraTargets, StageCallsSetTheTargetAndTheShake) {
  CameraBoard b(20, 9);
  // The calls go through the interface that pieces use, and the results are read from the camera
  // itself. std::get throws if the target or offset is of another kind, which fails the test too.
  StageContext& stage = b.stage;
  Camera& cam = b.stage.camera;
  const PieceId hero = b.add(3, 4);
  stage.cameraFollow(hero);
  EXPECT_EQ(std::get<PieceId>(cam.target), hero);
  stage.cameraLookAt(2.5, 6);
  const auto& point = std::get<Camera::FixedPoint>(cam.target);
  EXPECT_EQ(point.x, 2.5);
  EXPECT_EQ(point.y, 6);
  // Only the multiplier is passed in; the 5 found in the shake is the stage's own s0.
  stage.cameraShake(3);
  const auto& shake = std::get<Camera::Shake>(*cam.offset);
  EXPECT_EQ(shake.s0, 5);
  EXPECT_EQ(shake.multiplier, 3);
}

} // namespace
