// How the window layer paints its units: the background brush, the text
// colours and the one font, the same for a window, its own controls and the
// system's controls it colours.
#pragma once

#include <windows.h>

#include "forms/window_description.h"
#include "host/unique_handle_win32.h"

namespace tavi::forms {

// The brush that fills a unit's background: its own colour, else the system's
// button face.
HBRUSH BackgroundBrush(const UniqueHbrush& own);
// A unit's own background brush; none for the default colour.
UniqueHbrush MakeBackgroundBrush(Colour colour);

// Sets a control's text colour and the colour behind its text into `dc`:
// its own, else the system's window text on the button face.
void SetTextColours(HDC dc, const ControlDescription& description);

// The font of every control with text: the stock GUI font, the system's
// default user-interface font that the windows are laid out for (on a
// Chinese system 9-point SimSun, lower than the message font, whose taller
// lines would push the last lines of a notes box out of it).
HFONT TextFont();

}  // namespace tavi::forms
