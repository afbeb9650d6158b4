// A game for the clear session's, auto clear's and the clear control's tests:
// the simulator's game (boardgen's BoardGame and PairDrawings: its rule for
// clicks, its picture, its drawings after a pair) on a clock of the test's
// own. It is the game of a clear session of its own (ClearGame) and, to a
// clear control, the game window and the time (GamePort). Which click
// selects, removes or is refused is the shared game's to say; what is this
// class's own is the test's harness: dropped clicks, a game that stops
// answering, closes or hangs, what reads cost, counts, and changes a test
// makes to the board.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "board/clear/board_engine.h"
#include "board/clear/board_test_support.h"
#include "board/clear/clear_control.h"
#include "board/clear/clear_session.h"
#include "boardgen/board_game.h"
#include "boardgen/board_generator.h"
#include "boardgen/pair_drawings.h"
#include "services/bmp_format.h"

namespace tavi::testing {

class PlayedGame final : public ClearGame, public GamePort {
 public:
  // What the game did with one click.
  enum class Did { kSelected, kRemoved, kRefused, kOnEmpty, kDropped };
  struct Press {
    BoardPoint cell;
    double atMs;
    Did did;
  };

  explicit PlayedGame(std::initializer_list<PlacedTile> tiles, uint64_t seed = 1)
      : PlayedGame(std::vector<PlacedTile>(tiles), seed) {}
  explicit PlayedGame(const std::vector<PlacedTile>& tiles, uint64_t seed = 1) : session_(seed) {
    engine_.InitBoardState();
    Deal(tiles);
  }

  // A new board, drawn whole: what was drawn over the last one goes.
  void Deal(std::initializer_list<PlacedTile> tiles) { Deal(std::vector<PlacedTile>(tiles)); }
  void Deal(const std::vector<PlacedTile>& tiles) {
    game_ = boardgen::BoardGame(boardgen::BoardLayout{});
    for (const PlacedTile& t : tiles) game_.Put({t.column, t.row}, t.kind);
    drawings_.Drop();
    covers_.clear();
    picture_ = boardgen::RenderBoardBmp(game_.Layout());
  }

  // The game's own rule for clicks it drops, asked with the press's time and
  // the time of the last press it took; none drops nothing.
  std::function<bool(double nowMs, double lastTakenMs)> drops;
  bool answers = true;
  // A game run with higher rights than Tavi: the system refuses every post
  // into it (the game sees nothing and nothing is recorded), and with
  // `refusesChecks` its answer checks too.
  bool refusesPosts = false;
  bool refusesChecks = false;
  int32_t refusedPosts = 0;
  // Runs before every tick of the clear timer, so that a test can change the
  // game at a given moment.
  std::function<void(PlayedGame&)> beforeTick;

  double now = 1000;
  std::vector<Press> presses;
  int32_t reads = 0;

  // The game's own drawing, as the simulator's --pair-drawing, --linger and
  // --mark-selected draw it: for `drawingMs` after each pair it removes, the
  // line it joined them by and the two tiles framed; for `lingerMs` after
  // it, the two tiles as they were, where no frame shows; with
  // `marksSelection` the selected tile marked. Read as each pair goes.
  double drawingMs = 0;
  double lingerMs = 0;
  // The corners of the line drawn for a pair removed (its first and second
  // tile), in place of the path that joined them: a game may draw it
  // elsewhere, over cells earlier pairs emptied. Unset, the path itself.
  std::function<std::vector<BoardPoint>(const BoardPoint&, const BoardPoint&)> lineOver;
  bool marksSelection = false;

  BoardEngine& Engine() { return engine_; }
  ClearSession& Session() { return session_; }
  // The shared game behind the picture: its board and selection.
  const boardgen::BoardGame& Game() const { return game_; }
  ByteSet Picture() {
    Draw();
    return picture_;
  }
  int32_t TilesLeft() const { return game_.Layout().TileCount(); }
  // A plain patch over a cell's box, as a dialog or a result screen shows
  // there: it stays on top of whatever the game draws, and the game holds no
  // tile under it.
  static constexpr uint32_t kCoverColour = 0x808080;
  void Cover(int32_t column, int32_t row) {
    if (column < 1 || column > kBoardColumns || row < 1 || row > kBoardRows) return;
    game_.Put({column, row}, 0);
    covers_.insert(CellIndex(column, row));
    PaintCovers();
  }
  // A plain box over a cell, as the game's own notice over its board: the
  // game plays on under it, its tile still there; Unbox takes every box off.
  void Box(int32_t column, int32_t row) {
    boxes_.insert(CellIndex(column, row));
    PaintCovers();
  }
  void Unbox() {
    std::vector<PixelRect> boxes;
    for (const int32_t k : boxes_) boxes.push_back(boardgen::CellBox(boardgen::CellPoint(k)));
    boxes_.clear();
    boardgen::RedrawUnderDrawings(picture_, game_.Layout(), game_.Selected(), marksSelection, drawings_.UnderWay(),
                                  boxes);
    PaintCovers();
  }
  // A game that lights the tile under the mouse: the mouse starts over
  // `cell`, then is where the last click was; a lit tile shows a bright
  // patch inside its sample.
  void LightUnderMouse(BoardPoint cell) {
    lightsMouse_ = true;
    MoveMouse(cell);
  }
  // The player's own move: the tile is gone.
  void Remove(int32_t column, int32_t row) { Change({column, row}, 0); }
  // A tile appears (a reshuffle, a new deal).
  void Put(int32_t column, int32_t row, int32_t kind) { Change({column, row}, kind); }
  size_t Count(Did did) const {
    size_t n = 0;
    for (const Press& p : presses) n += p.did == did ? 1 : 0;
    return n;
  }

  // Captures the game's picture and starts a clear on it, as Home does.
  void StartClear(ClearStarter starter = ClearStarter::kHome) {
    engine_.CaptureBoard(Picture());
    session_.Start(starter, engine_.classifier.Capture(), engine_.classifier.Knowledge(), now);
  }
  // Ticks the clear timer, each tick when the interval asks, until the clear
  // ends or `untilMs`.
  void RunClear(double untilMs = std::numeric_limits<double>::infinity()) {
    while (session_.Running() && now < untilMs) {
      if (beforeTick) beforeTick(*this);
      const int32_t wait = session_.Tick(engine_.order, *this, now);
      if (wait <= 0) break;
      now += wait;
    }
  }

  // ClearGame: what the session reads and clicks.
  GameReply Answers() override {
    if (refusesChecks) return GameReply::kRefused;
    return answers ? GameReply::kAnswers : GameReply::kSilent;
  }
  bool ReadRows(std::span<const int32_t> rows, ByteSet& bands) override {
    ++reads;
    Draw();
    bands = BandsOf(picture_, rows);
    return true;
  }
  PostResult ClickTile(const BoardPoint& tile) override { return Play(tile); }
  PostResult ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    const PostResult result = Play(first);
    return result == PostResult::kRefused ? result : Play(second);
  }

  // GamePort: the game window (kWindow, or none while `closed`) to a clear
  // control. Each snapshot and each read of bands costs `readCostMs` on the
  // clock, as reading a window does.
  static constexpr GameWindowHandle kWindow{0x1234};
  bool closed = false;
  bool hung = false;
  double readCostMs = 0;
  int32_t snapshots = 0;
  GameWindowHandle aimedAt = kNotSearchedYet;
  bool probeRunning = false;
  GameWindowHandle probed = kNotSearchedYet;
  double NowMs() override { return now; }
  GameWindowHandle FindGameWindow() override { return closed ? kNoGameWindow : kWindow; }
  bool IsHung(GameWindowHandle window) override { return window == kWindow && hung; }
  GameReply Answers(GameWindowHandle window) override {
    return window == kWindow && !closed ? Answers() : GameReply::kSilent;
  }
  ByteSet SnapshotBoard(GameWindowHandle window) override {
    if (window != kWindow || closed) return {};
    ++snapshots;
    now += readCostMs;
    ByteSet picture = Picture();
    if (ReadsBlack()) std::fill(picture.begin() + bmp::kFileHeaderSize + bmp::kInfoHeaderSize, picture.end(), Fill());
    return picture;
  }
  bool ReadAllBands(GameWindowHandle window, ByteSet& bands) override {
    if (window != kWindow || closed) return false;
    now += readCostMs;
    Draw();
    bands = BandsOf(picture_);
    if (ReadsBlack()) std::fill(bands.begin(), bands.end(), Fill());
    return true;
  }
  bool ReadRows(GameWindowHandle window, std::span<const int32_t> rows, ByteSet& bands) override {
    if (window != kWindow || closed || !ReadRows(rows, bands)) return false;
    if (ReadsBlack()) std::fill(bands.begin(), bands.end(), Fill());
    return true;
  }

  // A board drawn by the graphics card: through the window's DC every read
  // comes back black while `blackByDc`; the second way, where the system
  // has it (`canPrint`), while `blackPrinted`. The window is `shown` (not
  // minimised); `printing` is the window the control reads the second way.
  bool blackByDc = false;
  bool blackPrinted = false;
  bool canPrint = true;
  bool shown = true;
  GameWindowHandle printing = kNoGameWindow;
  std::vector<UnreadableGame> told;
  // With `printedPlain`, the second way shows a plain grey background, as a
  // window that does not draw itself when asked.
  bool printedPlain = false;
  bool ReadsBlack() const { return printing == kWindow ? blackPrinted || printedPlain : blackByDc; }
  uint8_t Fill() const { return printing == kWindow && printedPlain ? 0x80 : 0; }
  bool Shown(GameWindowHandle window) override { return window == kWindow && !closed && shown; }
  bool ReadByPrinting(GameWindowHandle window) override {
    if (!canPrint) return false;
    printing = window;
    return true;
  }
  void TellUnreadable(UnreadableGame what) override { told.push_back(what); }

  // The fine timers as the control holds them, and how often it raised them.
  bool fineTimers = false;
  int32_t fineTimerRaises = 0;
  void HoldFineTimers(bool on) override {
    fineTimers = on;
    if (on) ++fineTimerRaises;
  }
  void AimClicks(GameWindowHandle window) override { aimedAt = window; }
  void RunProbe(bool on) override { probeRunning = on; }
  void WatchProbe(GameWindowHandle window) override { probed = window; }

  // What a click the game took did, by the shared game's outcome.
  static Did DidOf(const boardgen::BoardGame::Outcome& outcome) {
    if (outcome.removed) return Did::kRemoved;
    if (outcome.refused != boardgen::BoardGame::Refusal::kNone) return Did::kRefused;
    return outcome.onEmpty ? Did::kOnEmpty : Did::kSelected;
  }

 private:
  PostResult Play(const BoardPoint& cell) {
    // A click aimed at no game window reaches nobody.
    if (aimedAt != kNotSearchedYet && aimedAt != kWindow) return PostResult::kLost;
    if (refusesPosts) {
      ++refusedPosts;
      return PostResult::kRefused;
    }
    if (lightsMouse_) MoveMouse(cell);
    if (drops && drops(now, lastTakenMs_)) {
      presses.push_back({cell, now, Did::kDropped});
      return PostResult::kPosted;
    }
    lastTakenMs_ = now;
    Draw();
    const int32_t before = game_.Selected();
    const boardgen::BoardGame::Outcome outcome = game_.Click(CellIndex(cell.x, cell.y));
    const boardgen::PairDrawing* started = nullptr;
    if (outcome.removed) {
      drawings_.SetLengths(Length(drawingMs), Length(lingerMs));
      const boardgen::CellPair& pair = *outcome.removed;
      started = drawings_.Start(pair, outcome.removedKind, lineOver ? lineOver(pair.first, pair.second) : outcome.path,
                                NowUs());
    }
    if (!boardgen::DrawClick(picture_, game_, before, outcome, drawings_, started, marksSelection).empty())
      PaintCovers();
    presses.push_back({cell, now, DidOf(outcome)});
    return PostResult::kPosted;
  }

  // A cell changed other than by a click: drawn again as it now stands,
  // under what is still drawn over it.
  void Change(BoardPoint cell, int32_t kind) {
    covers_.erase(CellIndex(cell.x, cell.y));
    game_.Put(cell, kind);
    boardgen::RedrawUnderDrawings(picture_, game_.Layout(), game_.Selected(), marksSelection, drawings_.UnderWay(),
                                  {boardgen::CellBox(cell)});
    PaintCovers();
  }

  // The drawings over by now end, as the simulator ends them.
  void Draw() {
    bool ended = false;
    while (const std::optional<boardgen::PairDrawings::Ended> end = drawings_.TakeDue(NowUs())) {
      boardgen::RedrawUnderDrawings(picture_, game_.Layout(), game_.Selected(), marksSelection, drawings_.UnderWay(),
                                    boardgen::DrawingRects(end->drawing));
      ended = true;
    }
    if (ended) PaintCovers();
  }

  void PaintCovers() {
    if (lightsMouse_ && mouse_ && game_.Layout().At(*mouse_) != 0) {
      const PixelPoint origin = CellSampleOrigin(mouse_->x, mouse_->y);
      boardgen::PaintCover(picture_, {origin.x + 2, origin.y + 2, 6, 6}, kLitColour);
    }
    for (const int32_t k : covers_)
      boardgen::PaintCover(picture_, boardgen::CellBox(boardgen::CellPoint(k)), kCoverColour);
    for (const int32_t k : boxes_)
      boardgen::PaintCover(picture_, boardgen::CellBox(boardgen::CellPoint(k)), kCoverColour);
  }
  // The lit tile unlit, drawn again as it stands, and the one under the
  // mouse now lit.
  void MoveMouse(BoardPoint cell) {
    if (mouse_ == cell) return;
    if (mouse_) {
      const BoardPoint before = *mouse_;
      mouse_.reset();
      boardgen::RedrawUnderDrawings(picture_, game_.Layout(), game_.Selected(), marksSelection, drawings_.UnderWay(),
                                    {boardgen::CellBox(before)});
    }
    mouse_ = cell;
    PaintCovers();
  }

  int64_t NowUs() const { return std::llround(now * 1000); }
  static std::optional<int32_t> Length(double ms) {
    if (ms <= 0) return std::nullopt;
    return static_cast<int32_t>(std::lround(ms));
  }

  boardgen::BoardGame game_{boardgen::BoardLayout{}};
  boardgen::PairDrawings drawings_{std::nullopt, std::nullopt};
  std::set<int32_t> covers_;  // CellIndex of each cell under a patch
  std::set<int32_t> boxes_;   // CellIndex of each cell under a box, its tile kept
  static constexpr uint32_t kLitColour = 0xFFFFA0;
  bool lightsMouse_ = false;
  std::optional<BoardPoint> mouse_;
  ByteSet picture_;  // what the window shows, kept up to date as the simulator keeps its own
  double lastTakenMs_ = -1e9;
  BoardEngine engine_;
  ClearSession session_;
};

// Six pairs, each of two neighbours in a row of its own.
inline PlayedGame SixPairs(uint64_t seed = 1) {
  return PlayedGame({{2, 2, 1},
                     {3, 2, 1},
                     {5, 3, 2},
                     {6, 3, 2},
                     {2, 4, 3},
                     {3, 4, 3},
                     {8, 6, 4},
                     {9, 6, 4},
                     {2, 8, 5},
                     {3, 8, 5},
                     {10, 10, 6},
                     {11, 10, 6}},
                    seed);
}

// Hands auto clear what the game's last clear left, if one ended since, as
// the clear control does.
inline void PassEnding(PlayedGame& game, AutoClear& autoClear) {
  if (std::optional<ClearEnding> ending = game.Session().TakeEnding()) autoClear.ClearEnded(std::move(*ending));
}

}  // namespace tavi::testing
