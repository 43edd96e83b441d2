// The drawn cursor on the OpenGL device (under Xvfb) with the shipped cursor
// picture and the tint of CURSOR.TXT: unscaled in the middle of the screen,
// scaled 1.28 times at the top-left corner, where it stops at the edge.
// The screenshot goes into the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_camera.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "screen/u_Cursor.h"
#include "shell/u_Menu.h"
#include "state/u_Variables.h"
#include "tests/support/png_writer.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/skip_reasons.h"

namespace {

TEST(CursorDraw, ShippedPictureTintedAtTheCentreAndClampedAtTheCorner) {
  const auto data = std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
  ASSERT_TRUE(testsupport::DataSetBuilt(data / "CURSOR.TXT"));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(data);
  testsupport::ResetShellState();
  platform::SetMessageBoxInteractive(false);
  platform::MessageQueue().Clear();
  auto engine = std::make_unique<engine::TKWEngine>();
  engine->WindowLeft = engine->WindowTop = 0;
  engine->ScreenWidth = 800;
  engine->ScreenHeight = 600;
  engine->ClearColor = 0xFF203040;
  ASSERT_EQ(engine->Init(), platform::S_OK) << "no OpenGL device";
  shell::Menu.LoadCursor();
  ASSERT_NE(shell::CursorPicture.Texture, nullptr);

  std::vector<platform::D3DCOLOR> pixels;
  platform::UINT w = 0, h = 0;
  engine->OnRender = [&] {
    engine->Sprites->BeginDraw();
    shell::MouseState.X = 400;
    shell::MouseState.Y = 300;
    screen::Cursor.Draw(shell::MouseState.HotSpotX, shell::MouseState.HotSpotY, 1.0f, shell::MouseState.CursorColour);
    shell::MouseState.X = 3;
    shell::MouseState.Y = 2;
    screen::Cursor.Draw(-5, -5, 1.28f, shell::MouseState.CursorColour);
    engine->Sprites->EndDraw();
    EXPECT_EQ(engine->Device->GetBackBufferData(pixels, w, h), platform::S_OK);
    testsupport::WritePng(std::string(SLOT_BINARY_DIR) + "/screenshots/shell_cursor.png", static_cast<int>(w),
                          static_cast<int>(h), pixels);
  };
  ASSERT_EQ(engine->Render3DEnvironment(), platform::S_OK);
  const auto at = [&](int x, int y) { return pixels.at(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)); };
  const auto r = [](platform::D3DCOLOR c) { return static_cast<int>((c >> 16) & 0xFF); };
  const auto b = [](platform::D3DCOLOR c) { return static_cast<int>(c & 0xFF); };
  // Inside the arrow: light and warm (more red than blue), over the blue-grey clear colour.
  const auto inside = at(400 + 4, 300 + 12);
  EXPECT_GT(r(inside), 180);
  EXPECT_GT(r(inside) - b(inside), 30);
  // The scaled copy's tip stands at the corner: the arrow covers (5, 15) there.
  EXPECT_GT(r(at(5, 15)), 180);
  EXPECT_EQ(at(200, 200), 0xFF203040u);

  engine->OnRender = nullptr;
  shell::CursorPicture = {};
  engine.reset();
  engine::Camera.reset();
  platform::MessageQueue().Clear();
  testsupport::ResetShellState();
  std::filesystem::current_path(previous);
}

}  // namespace
