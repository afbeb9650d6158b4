// A game for the clear session's, auto clear's and the clear control's tests:
// a window picture whose tiles go when a pair of one kind is clicked, and a
// clock. It is the game of a clear session of its own (ClearGame) and, to a
// clear control, the game window and the time (GamePort).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "board/clear/board_engine.h"
#include "board/clear/board_test_support.h"
#include "board/clear/clear_control.h"
#include "board/clear/clear_session.h"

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
      : picture_(NewWindowImage()), session_(seed) {
    engine_.InitBoardState();
    Deal(tiles);
  }

  void Deal(std::initializer_list<PlacedTile> tiles) {
    picture_ = NewWindowImage();
    kinds_.clear();
    overlays_.clear();
    selected_ = 0;
    for (const PlacedTile& t : tiles) {
      PaintTile(picture_, t.column, t.row, t.kind);
      kinds_[CellIndex(t.column, t.row)] = t.kind;
    }
  }

  // The game's own rule for clicks it drops, asked with the press's time and
  // the time of the last press it took; none drops nothing.
  std::function<bool(double nowMs, double lastTakenMs)> drops;
  bool answers = true;
  // Runs before every tick of the clear timer, so that a test can change the
  // game at a given moment.
  std::function<void(PlayedGame&)> beforeTick;

  double now = 1000;
  std::vector<Press> presses;
  int32_t reads = 0;

  // The game's own drawing, as games do: after each pair it removes, the
  // two tiles lit and the line over the cells between them (same row or
  // column) for `drawingMs`; or the two tiles left as they were for
  // `lingerMs`; and, with `marksSelection`, the selected tile marked. Each
  // cell is drawn as it stands once its drawing is over.
  double drawingMs = 0;
  double lingerMs = 0;
  // The cells the line of a pair removed runs over, besides its own: by
  // default those between its tiles in a row or a column.
  std::function<std::vector<BoardPoint>(const BoardPoint&, const BoardPoint&)> lineOver;
  bool marksSelection = false;
  static constexpr int32_t kLitKind = 50;  // a lit tile's picture: its kind's and this
  static constexpr int32_t kLineColour = 0xE03020;
  static constexpr int32_t kMarkColour = 0xFFD200;

  BoardEngine& Engine() { return engine_; }
  ClearSession& Session() { return session_; }
  ByteSet Picture() {
    Draw();
    return picture_.GetData();
  }
  int32_t TilesLeft() const { return static_cast<int32_t>(kinds_.size()); }
  // A plain patch over a cell, as a dialog or a result screen shows there.
  void Cover(int32_t column, int32_t row) {
    overlays_.erase(CellIndex(column, row));
    PaintFlat(picture_, column, row, 0x808080);
    kinds_.erase(CellIndex(column, row));
  }
  // The player's own move: the tile is gone.
  void Remove(int32_t column, int32_t row) {
    overlays_.erase(CellIndex(column, row));
    PaintFlat(picture_, column, row, kFlatEmptyColour);
    kinds_.erase(CellIndex(column, row));
  }
  // A tile appears (a reshuffle, a new deal).
  void Put(int32_t column, int32_t row, int32_t kind) {
    overlays_.erase(CellIndex(column, row));
    PaintTile(picture_, column, row, kind);
    kinds_[CellIndex(column, row)] = kind;
  }
  size_t Count(Did did) const {
    size_t n = 0;
    for (const Press& p : presses) n += p.did == did ? 1 : 0;
    return n;
  }

  // Captures the game's picture and starts a clear on it, as Home does.
  void StartClear(ClearStarter starter = ClearStarter::kHome) {
    engine_.CaptureBoard(Picture());
    session_.Start(starter, engine_.classifier.Capture(), engine_.classifier.EmptyCellImage(), now);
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
  bool Answers() override { return answers; }
  bool ReadRows(std::span<const int32_t> rows, ByteSet& bands) override {
    ++reads;
    Draw();
    bands = BandsOf(picture_.GetData(), rows);
    return true;
  }
  void ClickTile(const BoardPoint& tile) override { Play(tile); }
  void ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    Play(first);
    Play(second);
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
  bool Answers(GameWindowHandle window) override { return window == kWindow && !closed && answers; }
  ByteSet SnapshotBoard(GameWindowHandle window) override {
    if (window != kWindow || closed) return {};
    ++snapshots;
    now += readCostMs;
    return Picture();
  }
  bool ReadAllBands(GameWindowHandle window, ByteSet& bands) override {
    if (window != kWindow || closed) return false;
    now += readCostMs;
    Draw();
    bands = BandsOf(picture_.GetData());
    return true;
  }
  bool ReadRows(GameWindowHandle window, std::span<const int32_t> rows, ByteSet& bands) override {
    return window == kWindow && !closed && ReadRows(rows, bands);
  }
  void AimClicks(GameWindowHandle window) override { aimedAt = window; }
  void RunProbe(bool on) override { probeRunning = on; }
  void WatchProbe(GameWindowHandle window) override { probed = window; }

 private:
  void Play(const BoardPoint& cell) {
    // A click aimed at no game window reaches nobody.
    if (aimedAt != kNotSearchedYet && aimedAt != kWindow) return;
    if (drops && drops(now, lastTakenMs_)) {
      presses.push_back({cell, now, Did::kDropped});
      return;
    }
    lastTakenMs_ = now;
    Draw();
    const int32_t k = CellIndex(cell.x, cell.y);
    const int32_t before = selected_;
    const auto tile = kinds_.find(k);
    Did did = Did::kSelected;
    if (tile == kinds_.end()) {
      did = Did::kOnEmpty;
      selected_ = 0;
    } else if (selected_ == k) {
      selected_ = 0;
    } else if (selected_ != 0 && kinds_.at(selected_) == tile->second) {
      // The engine only pairs tiles a path joins, so the kind decides here.
      const BoardPoint from = PointOf(selected_);
      const int32_t kind = tile->second;
      for (const int32_t gone : {selected_, k}) kinds_.erase(gone);
      selected_ = 0;
      Removed(from, cell, kind);
      did = Did::kRemoved;
    } else {
      did = selected_ != 0 ? Did::kRefused : Did::kSelected;
      selected_ = k;
    }
    presses.push_back({cell, now, did});
    if (marksSelection) {
      for (const int32_t c : {before, selected_, k}) {
        if (c != 0 && overlays_.count(c) == 0) DrawAsItStands(c);
      }
    }
  }

  static BoardPoint PointOf(int32_t k) {
    const int32_t row = (k - 1) / kBoardColumns + 1;
    return {k - (row - 1) * kBoardColumns, row};
  }
  // A cell drawn as the game holds it: its tile (marked when selected) or
  // the empty cell.
  void DrawAsItStands(int32_t k) {
    const BoardPoint p = PointOf(k);
    const auto tile = kinds_.find(k);
    if (tile == kinds_.end()) {
      PaintFlat(picture_, p.x, p.y, kFlatEmptyColour);
    } else if (marksSelection && k == selected_) {
      PaintFlat(picture_, p.x, p.y, kMarkColour);
    } else {
      PaintTile(picture_, p.x, p.y, tile->second);
    }
  }
  // A pair removed: drawn over for a while, or gone at once.
  void Removed(const BoardPoint& a, const BoardPoint& b, int32_t kind) {
    const int32_t ka = CellIndex(a.x, a.y), kb = CellIndex(b.x, b.y);
    if (lingerMs > 0) {
      // Left as they were, the first still marked when the selection showed.
      for (const int32_t c : {ka, kb}) overlays_[c] = now + lingerMs;
      return;
    }
    if (drawingMs <= 0) {
      for (const int32_t c : {ka, kb}) DrawAsItStands(c);
      return;
    }
    // Lit: a picture of its own, the same for both, so that the two still
    // look like a pair to whoever takes them for tiles.
    for (const int32_t c : {ka, kb}) {
      overlays_[c] = now + drawingMs;
      const BoardPoint p = PointOf(c);
      PaintTile(picture_, p.x, p.y, kind + kLitKind);
    }
    std::vector<BoardPoint> line;
    if (lineOver) {
      line = lineOver(a, b);
    } else if (a.x == b.x || a.y == b.y) {
      const int32_t dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
      for (BoardPoint p{a.x + dx, a.y + dy}; !(p == b); p = {p.x + dx, p.y + dy}) line.push_back(p);
    }
    for (const BoardPoint& p : line) {
      overlays_[CellIndex(p.x, p.y)] = now + drawingMs;
      PaintFlat(picture_, p.x, p.y, kLineColour);
    }
  }
  // The drawings over by now are drawn as the cells stand.
  void Draw() {
    for (auto it = overlays_.begin(); it != overlays_.end();) {
      if (it->second > now) {
        ++it;
        continue;
      }
      const int32_t k = it->first;
      it = overlays_.erase(it);
      DrawAsItStands(k);
    }
  }

  DibImage picture_;
  std::map<int32_t, int32_t> kinds_;    // CellIndex -> kind
  std::map<int32_t, double> overlays_;  // CellIndex -> when the game's drawing over it ends
  int32_t selected_ = 0;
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

}  // namespace tavi::testing
