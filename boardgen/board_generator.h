// Deterministic test boards and their pictures: the layouts the simulator
// deals and the 800 x 600 window images that tests and benchmarks classify.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "boardgen/board_layout.h"
#include "host/values.h"
#include "services/bmp_format.h"
#include "services/pixel_rect.h"

namespace tavi::boardgen {

// What to deal. The same request and deal number always give the same board, on
// every compiler and in every build.
struct DealRequest {
  uint64_t seed = 1;
  int32_t kinds = 26;   // distinct tile kinds used, 1 to kMaxKinds
  int32_t pairs = 104;  // tile pairs on the board, 0 to kMaxPairs (104 leaves one empty cell)
  // The tool's own order (first linkable pair in scan order, paths inside the
  // grid only) clears the whole board.
  bool clearable = false;
};

// An empty text when the request can be dealt, else the reason it cannot.
std::string CheckDealRequest(const DealRequest& request);

// Deal number 0 is the first board of the seed's sequence, 1 the next one
// (the simulator's key N), and so on. Pairs are spread over the kinds as
// evenly as the numbers allow and placed on random cells. Throws
// std::invalid_argument for a request that CheckDealRequest rejects.
BoardLayout GenerateBoard(const DealRequest& request, int32_t deal = 0);

// The plan search's own set of boards, the same in every build: board
// `index` (0 to kPlanSetBoards - 1) holds tiles of 16 to 40 kinds, each
// kind an even number of times, on 80 to 100 % of its cells, placed at
// random; every odd-numbered board keeps the outer ring of cells empty.
inline constexpr int32_t kPlanSetBoards = 240;
BoardLayout PlanSetBoard(int32_t index);

// The game window's size; its outer rectangle and client area coincide.
inline constexpr int32_t kWindowWidth = 800;
inline constexpr int32_t kWindowHeight = 600;
inline constexpr int32_t kBmpHeaderSize = static_cast<int32_t>(bmp::kFileHeaderSize + bmp::kInfoHeaderSize);
inline constexpr int32_t kBmpRowBytes = static_cast<int32_t>(bmp::RowStride(24, kWindowWidth));
inline constexpr int32_t kBmpFileSize = kBmpHeaderSize + kBmpRowBytes * kWindowHeight;

// Colours as 0xRRGGBB.
inline constexpr uint32_t kBackgroundColour = 0x20463A;
inline constexpr uint32_t kEmptyCellColour = 0xD7E3EA;
inline constexpr uint32_t kSelectionColour = 0xFFD200;

// The window as a 24-bit BMP file, byte for byte what a snapshot of the
// simulator's window gives: the 54-byte header ("BM", file size, offset 54,
// a 40-byte information header, 800 x +600, 1 plane, 24 bits, the rest 0),
// then the rows bottom-up, blue, green, red. An empty cell's whole box is one
// flat colour; a tile's picture covers its sample rectangle and is textured so
// that its cell image never compresses like an empty one. `selectedCell` (a
// CellIndex, 0 for none) gets the selection mark, drawn only in the strips of
// its box outside the sample rectangle; with `markSelected` also as a frame
// of kSelectionColour inside it, as games that show the selection there do.
ByteSet RenderBoardBmp(const BoardLayout& layout, int32_t selectedCell = 0, bool markSelected = false);

// What a picture shows of the player beside the tiles: the selection as
// above, and the lit cell (a CellIndex, 0 for none), the tile under the
// mouse as games light it, its sample rectangle brightened halfway to white,
// unlike every other tile's and its twin's; an empty cell shows no light.
struct BoardMarks {
  int32_t selectedCell = 0;
  bool markSelected = false;
  int32_t litCell = 0;
};
ByteSet RenderBoardBmp(const BoardLayout& layout, const BoardMarks& marks);

// Draws one cell's box again into a picture made by RenderBoardBmp, after
// the cell changed or gained or lost the selection: the simulator updates a
// few boxes per click instead of the whole window.
void RedrawCell(ByteSet& bmp, const BoardLayout& layout, int32_t cell, int32_t selectedCell, bool markSelected = false);
void RedrawCell(ByteSet& bmp, const BoardLayout& layout, int32_t cell, const BoardMarks& marks);

// A screen of the game that shows no board, as a lobby does: every cell a
// picture of its own and one plain button, light grey, over the cell
// kLobbyButton; the window's size and the board's cell positions, so a
// snapshot of it reads 209 cell images as a board's would.
inline constexpr uint32_t kLobbyButtonColour = 0xC8C8C8;
inline constexpr BoardPoint kLobbyButton{10, 9};
ByteSet RenderLobbyBmp();

// A board being drawn from the top down: the window's rows from the top to
// the bottom of board row `boardRows`'s cell boxes (all of them from the
// last board row on, none below 1) copied from `next` into `bmp`, both
// pictures made by RenderBoardBmp or RenderLobbyBmp; anything else is left
// as it is. RowsBottom is the first window row left.
int32_t RowsBottom(int32_t boardRows);
void DrawRowsOver(ByteSet& bmp, const ByteSet& next, int32_t boardRows);

// A dialog's grey, as 0xRRGGBB.
inline constexpr uint32_t kCoverColour = 0xC0C0C0;

// Paints `rect` in one colour over a picture made by RenderBoardBmp, as a
// dialog lying over the board would; the part outside the window is left out.
void PaintCover(ByteSet& bmp, const PixelRect& rect, uint32_t colour = kCoverColour);

// What a game draws over its board for a moment after it removed a pair: the
// line it joined them by and the two tiles framed. The line's colour is one
// no tile picture, empty cell, background or selection mark uses.
inline constexpr uint32_t kPathLineColour = 0xFF00FF;
inline constexpr int32_t kPathLineWidth = 4;
// The width of the frames drawn inside a sample rectangle (a removed tile's,
// the selection's with markSelected).
inline constexpr int32_t kMarkWidth = 3;

// The window point a path's line runs through in a cell: the centre of its
// sample rectangle. A cell of the ring outside the board (column 0 or 20,
// row 0 or 12) gets the centre it would have beyond the board, except that
// column 0, which would lie off the window, is drawn in the margin left of it.
PixelPoint PathPointPixel(BoardPoint cell);

// The window rectangles of a line kPathLineWidth wide through the points of
// `corners` (as PathCorners gives them), one per segment, clipped to the window.
std::vector<PixelRect> PathLineRects(const std::vector<BoardPoint>& corners);
void DrawPathLine(ByteSet& bmp, const std::vector<BoardPoint>& corners);

// Draws `kind`'s tile picture into `cell`'s box, whatever the layout holds
// there, with the strips of an unselected tile: a removed tile left on screen
// for a while. `framed` adds a frame of kPathLineColour inside its sample
// rectangle, the mark of a tile just removed.
void DrawTile(ByteSet& bmp, BoardPoint cell, int32_t kind, bool framed);

// Draws `rect` of a picture made by RenderBoardBmp again as the board
// stands, with every cell box it touches drawn whole: what a drawing over
// the board covered, once it ends. Returns a rectangle holding all it drew.
PixelRect RedrawArea(ByteSet& bmp, const BoardLayout& layout, const PixelRect& rect, int32_t selectedCell,
                     bool markSelected = false);
PixelRect RedrawArea(ByteSet& bmp, const BoardLayout& layout, const PixelRect& rect, const BoardMarks& marks);

// The kind whose picture this kind's picture repeats except for one pixel
// inside the sample rectangle, or 0. A few kinds are such twins, so that a
// classifier that merges nearly equal images is caught.
int32_t TwinOf(int32_t kind);

}  // namespace tavi::boardgen
