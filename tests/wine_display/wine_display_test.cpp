// The display, About box, theming and audio code of the Windows program under Wine, in a
// private Xvfb: what reaches the screen is read back from screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/logic/display_logic.h"
#include "tests/wine_display/probe/pattern.h"
#include "tests/wine_display/wine_session.h"

namespace {

class WineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_EQ(wine_session_start(info->name()), 1) << "Xvfb did not start";
  }
  void TearDown() override { wine_session_stop(); }
};

std::string hex(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", colour);
  return text;
}

// ---- Display --------------------------------------------------------------------------

struct DisplayCase {
  const char* what;
  int width, height, aspect, integer, smooth, crt, cw, ch;
  const char* pattern;
};

std::vector<std::string> display_args(const DisplayCase& c) {
  return {"display",
          std::to_string(c.width),
          std::to_string(c.height),
          std::to_string(c.aspect),
          std::to_string(c.integer),
          std::to_string(c.smooth),
          std::to_string(c.crt),
          std::to_string(c.cw),
          std::to_string(c.ch),
          c.pattern};
}

// Shows the case and returns the screenshot, with the rectangle the probe used.
Screenshot show(const DisplayCase& c, DisplayRect* rect) {
  ProbeRun run = probe_start(display_args(c));
  EXPECT_EQ(probe_wait_line(run, "ready", 60), 1) << "the probe did not paint";
  for (const std::string& line : probe_lines(run)) {
    std::sscanf(line.c_str(), "rect %d %d %d %d", &rect->left, &rect->top, &rect->right,
                &rect->bottom);
  }
  Screenshot shot = take_screenshot(c.what);
  EXPECT_EQ(probe_finish(run, 30), 0);
  return shot;
}

// The black bands around the picture and the white root window beyond the client area.
void check_bands(const DisplayCase& c, const DisplayRect& r, const Screenshot& shot) {
  const int mid_y = (std::max(r.top, 0) + std::min(r.bottom, c.ch)) / 2;
  if (r.top > 0) {
    EXPECT_EQ(hex(shot.pixel(c.cw / 2, r.top / 2)), "000000") << "band above";
  }
  if (r.bottom < c.ch) {
    EXPECT_EQ(hex(shot.pixel(c.cw / 2, (r.bottom + c.ch) / 2)), "000000") << "band below";
  }
  if (r.left > 0) {
    EXPECT_EQ(hex(shot.pixel(r.left / 2, mid_y)), "000000") << "band left";
  }
  if (r.right < c.cw) {
    EXPECT_EQ(hex(shot.pixel((r.right + c.cw) / 2, mid_y)), "000000") << "band right";
  }
  if (c.cw + 4 < SCREEN_WIDTH) {
    EXPECT_EQ(hex(shot.pixel(c.cw + 4, 4)), "FFFFFF") << "root beyond the window";
  }
}

TEST_F(WineTest, ScalesThePictureIntoTheWindow) {
  const DisplayCase cases[] = {
      {"aspect_free_scale", 320, 200, 1, 0, 0, 0, 800, 500, "bars"},
      {"aspect_fills_4to3", 320, 200, 1, 0, 0, 0, 800, 600, "bars"},
      {"no_aspect_bands", 320, 200, 0, 0, 0, 0, 800, 600, "bars"},
      {"integer_2x", 320, 200, 1, 1, 0, 0, 1000, 700, "bars"},
      {"integer_640x480", 640, 480, 1, 1, 0, 0, 1000, 700, "bars"},
      {"integer_overflows", 320, 200, 1, 1, 0, 0, 300, 200, "bars"},
      {"smooth", 320, 200, 1, 0, 1, 0, 800, 600, "bars"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayRect r;
    Screenshot shot = show(c, &r);
    DisplayRect expected = display_rect_for(c.width, c.height, c.aspect, c.integer, c.cw, c.ch);
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
    check_bands(c, r, shot);
    // Source pixels land where the rectangle puts them: the centre of a source pixel shows
    // that pixel. Smooth scaling blends neighbours, so there only the middle of each area.
    const int dw = r.right - r.left, dh = r.bottom - r.top;
    std::vector<std::pair<int, int>> points = {{c.width / 8, c.height / 4},
                                               {3 * c.width / 8, c.height / 4},
                                               {5 * c.width / 8, c.height / 4},
                                               {7 * c.width / 8, c.height / 4},
                                               {c.width / 2, 3 * c.height / 4}};
    if (!c.smooth) {
      points.insert(points.end(), {{0, 0}, {c.width - 1, c.height - 1}, {1, 1}, {20, 120}});
    }
    for (auto [sx, sy] : points) {
      int x = r.left + int((sx + 0.5) * dw / c.width);
      int y = r.top + int((sy + 0.5) * dh / c.height);
      if (x < 0 || y < 0 || x >= c.cw || y >= c.ch) continue;  // outside the client area
      EXPECT_EQ(hex(shot.pixel(x, y)), hex(pattern_pixel(c.pattern, sx, sy, c.width, c.height)))
          << "source " << sx << "," << sy << " at " << x << "," << y;
    }
  }
}

TEST_F(WineTest, CrtRowsFollowTheScanlineProfile) {
  // The reference pitch is the picture's height in full screen on this 1280 x 1024 monitor.
  const DisplayCase cases[] = {
      {"crt_full_screen_pitch", 320, 200, 1, 1, 0, 1, 1280, 1024, "bars"},
      {"crt_window_keeps_monitor_pitch", 320, 200, 1, 0, 0, 1, 800, 600, "bars"},
      {"crt_no_aspect", 320, 200, 0, 1, 0, 1, 1000, 700, "bars"},
      {"crt_smooth", 320, 200, 1, 0, 1, 1, 800, 600, "grey"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayRect r;
    Screenshot shot = show(c, &r);
    check_bands(c, r, shot);
    const int dw = r.right - r.left, dh = r.bottom - r.top;
    DisplayRect full =
        display_rect_for(c.width, c.height, c.aspect, c.integer, SCREEN_WIDTH, SCREEN_HEIGHT);
    static ScanlineProfile profile;
    build_scanline_profile(&profile, dh, 2 * c.height, full.bottom - full.top);
    int darker_rows = 0;
    const int columns[3] = {dw / 8, dw / 2, 7 * dw / 8};
    // Smooth scaling may blend the picture's edge with its surroundings: skip edge rows.
    const int margin = c.smooth ? 3 : 0;
    for (int y = margin; y < dh - margin; ++y) {
      for (int x : columns) {
        int sx = int(int64_t(c.width) * x / dw), sy = int(int64_t(y) * c.height / dh);
        uint32_t expected = pattern_pixel(c.pattern, sx, sy, c.width, c.height);
        apply_scanline_row(&expected, 1, profile.level[y]);
        ASSERT_EQ(hex(shot.pixel(r.left + x, r.top + y)), hex(expected))
            << "row " << y << " column " << x << " beam " << int(profile.level[y]);
      }
      darker_rows += profile.level[y] < 200;
    }
    EXPECT_GT(darker_rows, dh / 5) << "the profile darkens rows between the lines";
  }
}

TEST_F(WineTest, CrtBeyond8192ColumnsIsStretchedDirectly) {
  // 8193 x 5121 pixels: too wide for the effect; the visible corner shows plain grey.
  const DisplayCase c = {"crt_too_wide", 320, 200, 0, 0, 0, 1, 8193, 5121, "grey"};
  DisplayRect r;
  Screenshot shot = show(c, &r);
  EXPECT_EQ(r.right - r.left, 8193);
  for (int y = 0; y < SCREEN_HEIGHT; y += 7) {
    ASSERT_EQ(hex(shot.pixel(640, y)), "808080") << "row " << y;
  }
}

// ---- About box -----------------------------------------------------------------------

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct AboutLayout {
  Box dialog;
  std::map<int, Box> by_id;           // statics without an id are not listed here
  std::vector<std::string> controls;  // "id class |text|" in creation order
  std::map<std::string, std::string> values;
};

AboutLayout read_layout(const ProbeRun& run) {
  AboutLayout layout;
  for (const std::string& line : probe_lines(run)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "dialog") {
      in >> layout.dialog.left >> layout.dialog.top >> layout.dialog.right >> layout.dialog.bottom;
    } else if (word == "control") {
      int id;
      std::string class_name, style;
      Box b;
      in >> id >> class_name >> style >> b.left >> b.top >> b.right >> b.bottom;
      std::string text = line.substr(line.find('|'));
      layout.controls.push_back(std::to_string(id) + " " + class_name + " " + text);
      if (id != 0xFFFF) layout.by_id[id] = b;
    } else {
      std::string rest;
      std::getline(in, rest);
      layout.values[word] = rest.empty() ? "" : rest.substr(1);
    }
  }
  return layout;
}

// Returns once the probe has handled the input and painting that came before.
void sync_probe(const ProbeRun& run, const std::string& name) {
  probe_command("sync_" + name);
  ASSERT_EQ(probe_wait_line(run, "sync_" + name, 30), 1);
}

int count_colour(const Screenshot& shot, const Box& b, uint32_t colour) {
  int n = 0;
  for (int y = b.top; y < b.bottom; ++y) {
    for (int x = b.left; x < b.right; ++x) n += shot.pixel(x, y) == colour;
  }
  return n;
}

int area(const Box& b) { return (b.right - b.left) * (b.bottom - b.top); }

Box inset(const Box& b, int by) { return {b.left + by, b.top + by, b.right - by, b.bottom - by}; }

// The dialog's own background: below the licence field, left of the OK button.
Box background_patch(const AboutLayout& l) {
  const Box& edit = l.by_id.at(203);
  const Box& ok = l.by_id.at(1);
  return {edit.left, edit.bottom + 4, ok.left - 10, ok.bottom};
}

void expect_dark_look(const Screenshot& shot, const AboutLayout& l) {
  Box patch = background_patch(l);
  EXPECT_EQ(count_colour(shot, patch, 0x202020), area(patch)) << "dark dialog background";
  Box edit = inset(l.by_id.at(203), 3);
  edit.right -= 20;  // the scroll bar
  EXPECT_GT(count_colour(shot, edit, 0x2B2B2B), area(edit) / 2) << "dark licence field";
  EXPECT_GT(count_colour(shot, edit, 0xFFFFFF), 0) << "white licence text";
  const Box& ok = l.by_id.at(1);
  EXPECT_GT(count_colour(shot, inset(ok, 1), 0x3C3C3C), area(ok) / 2) << "dark OK face";
  // The OK button has the focus: its frame is drawn in the accent colour.
  Box top_edge = {ok.left, ok.top, ok.right, ok.top + 1};
  EXPECT_EQ(count_colour(shot, top_edge, 0x60CDFF), ok.right - ok.left) << "focus frame";
  EXPECT_GT(count_colour(shot, l.by_id.at(202), 0x60CDFF), 0) << "link in light blue";
}

void expect_light_look(const Screenshot& shot, const AboutLayout& l) {
  Box patch = background_patch(l);
  EXPECT_EQ(count_colour(shot, patch, 0x202020), 0);
  uint32_t face = shot.pixel(patch.left + 2, patch.top + 2);
  int brightness = int((face >> 16) & 0xFF) + int((face >> 8) & 0xFF) + int(face & 0xFF);
  EXPECT_GT(brightness, 3 * 150) << "light dialog background " << hex(face);
  EXPECT_EQ(count_colour(shot, patch, face), area(patch));
  EXPECT_GT(count_colour(shot, l.by_id.at(202), 0x0000CC), 0) << "link in dark blue";
  EXPECT_EQ(count_colour(shot, l.by_id.at(1), 0x3C3C3C), 0) << "no dark OK face";
}

TEST_F(WineTest, AboutBoxShowsItsControlsAndFollowsTheAppMode) {
  // No AppsUseLightTheme value at all: the light look.
  ProbeRun run = probe_start({"about", "missing"});
  ASSERT_EQ(probe_wait_line(run, "ready", 60), 1);
  sync_probe(run, "shown");
  AboutLayout l = read_layout(run);
  const std::vector<std::string> expected_controls = {
      "201 Static ||",
      "65535 Static |Gronkel 2 player v1.0 for Windows|",
      "65535 Static |Copyright \xC2\xA9 The Gronkel 2 player developers|",
      "202 Static |https://gronkel2-player.invalid/|",
      "65535 Static |Licenses:|",
      "203 Edit |Gronkel 2 player for Windows//Copyright (c) The Gronkel 2 pl|",
      "1 Button |OK|",
  };
  EXPECT_EQ(l.controls, expected_controls);
  EXPECT_GT(std::stoi(l.values["licence_length"]), 1000);
  EXPECT_EQ(l.values["focus"], "1");
  EXPECT_EQ(l.values["modal_depth"], "1") << "the emulation is held while the box is open";
  EXPECT_EQ(l.values["main_window_dark"], "0");
  // The prefix reports Windows 10: the build number came from ntdll's version query.
  EXPECT_GE(std::stoi(l.values["windows_build"]), 10240);

  Screenshot light = take_screenshot("about_light");
  // The program icon at 64 x 64: the creature's green skin.
  EXPECT_GT(count_colour(light, l.by_id.at(201), 0x68C648), 200) << "icon";
  expect_light_look(light, l);

  // Over the link the pointer becomes a hand; elsewhere it stays an arrow.
  const Box& link = l.by_id.at(202);
  move_pointer(link.left + 20, (link.top + link.bottom) / 2);
  probe_command("cursor_link");
  EXPECT_EQ(probe_wait_line(run, "cursor_link hand", 30), 1);
  Box patch = background_patch(l);
  move_pointer(patch.left + 5, patch.top + 5);
  probe_command("cursor_background");
  EXPECT_EQ(probe_wait_line(run, "cursor_background arrow", 30), 1);

  // The user switches Windows to dark while the box is open.
  probe_command("dark");
  ASSERT_EQ(probe_wait_line(run, "switched dark", 30), 1);
  sync_probe(run, "dark");
  Screenshot dark = take_screenshot("about_switched_dark");
  expect_dark_look(dark, l);

  probe_command("light");
  ASSERT_EQ(probe_wait_line(run, "switched light", 30), 1);
  sync_probe(run, "light");
  expect_light_look(take_screenshot("about_switched_light"), l);

  press_key("Escape");
  EXPECT_EQ(probe_wait_exit(run, 30), 0);
  EXPECT_EQ(probe_lines(run).back(), "about_closed modal_depth 0");
}

TEST_F(WineTest, AboutBoxInDarkModeClosesWithEnter) {
  ProbeRun run = probe_start({"about", "dark"});
  ASSERT_EQ(probe_wait_line(run, "ready", 60), 1);
  sync_probe(run, "shown");
  AboutLayout l = read_layout(run);
  EXPECT_EQ(l.values["main_window_dark"], "1");
  expect_dark_look(take_screenshot("about_dark"), l);
  press_key("Return");
  EXPECT_EQ(probe_wait_exit(run, 30), 0);
  EXPECT_EQ(probe_lines(run).back(), "about_closed modal_depth 0");
}

TEST_F(WineTest, AboutBoxOkButtonShowsItsPressedStateAndCloses) {
  ProbeRun run = probe_start({"about", "dark"});
  ASSERT_EQ(probe_wait_line(run, "ready", 60), 1);
  sync_probe(run, "shown");
  AboutLayout l = read_layout(run);
  const Box& ok = l.by_id.at(1);
  move_pointer((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  mouse_button(true);
  sync_probe(run, "pressed");
  // Held down: the darker pressed face.
  Screenshot pressed = take_screenshot("about_ok_pressed");
  EXPECT_GT(count_colour(pressed, inset(ok, 1), 0x2D2D2D), area(ok) / 2) << "pressed OK face";
  mouse_button(false);
  EXPECT_EQ(probe_wait_exit(run, 30), 0);
  EXPECT_EQ(probe_lines(run).back(), "about_closed modal_depth 0");
}

// ---- Audio ---------------------------------------------------------------------------

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(WineTest, WaveOutPlaysOnANullSinkAndWritesTheAudioLog) {
  ASSERT_EQ(wine_session_start_sound(), 1) << "PulseAudio did not start";
  std::string log = prefix_drive_c("gk_audiolog.txt");
  std::filesystem::remove(log);
  setenv("GK_AUDIOLOG", "C:\\gk_audiolog.txt", 1);
  ProbeRun run = probe_start({"audio", "0", "2"});
  EXPECT_EQ(probe_wait_exit(run, 60), 0);
  std::vector<std::string> lines = probe_lines(run);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "audio_open 1");
  int pushed = 0;
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "pushed %d", &pushed), 1);
  EXPECT_GT(pushed, 100);

  std::string text = read_text(log);
  unsigned long pushes = 0, dropped = 0, underruns = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "pushes %lu dropped_frames %lu underruns %lu", &pushes,
                        &dropped, &underruns),
            3)
      << text;
  EXPECT_EQ(pushes, static_cast<unsigned long>(pushed));
  // The device consumed the sound in real time: had it stalled, all but the latency bound
  // would have been dropped.
  EXPECT_LT(dropped, pushes * 735 / 2);
  // The first line ends with a newline (CR LF in text mode); after it only push numbers.
  size_t end_of_line = text.find('\n');
  ASSERT_NE(end_of_line, std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "no newline at the end";
}

TEST_F(WineTest, WithoutASoundDeviceTheGameRunsSilentAndWritesNoLog) {
  // No sound server in this session: waveOutOpen finds no device.
  std::string log = prefix_drive_c("gk_audiolog_silent.txt");
  std::filesystem::remove(log);
  setenv("GK_AUDIOLOG", "C:\\gk_audiolog_silent.txt", 1);
  ProbeRun run = probe_start({"audio", "0", "0.5"});
  EXPECT_EQ(probe_wait_exit(run, 60), 0);
  std::vector<std::string> lines = probe_lines(run);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "audio_open 0");
  EXPECT_FALSE(std::filesystem::exists(log));
}

}  // namespace
