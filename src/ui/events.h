// The toolkit's event vocabulary: the EventCode a handler receives and the EventButtons of a
// press with Shift held.
#pragma once

// EventCode, as the event loop sets it:
//   0..LastKeyCode   a key: its character, or 0 for an extended key whose scan code ReadKey
//                    gives next (platform::scan names them)
//   PointerMoved     the pointer moved with no button held
//   PointerDragged   the pointer moved with a button held
//   ButtonChange + 10 * before + after   the buttons changed (bits of platform::ButtonBits),
//                    so LeftPress and RightPress are presses from no button held
constexpr int LastKeyCode = 255;
constexpr int PointerMoved = 256;
constexpr int PointerDragged = 257;
constexpr int ButtonChange = 1000;
constexpr int LeftPress = ButtonChange + 1;
constexpr int RightPress = ButtonChange + 2;

// EventButtons of a press with Shift (or Caps Lock) held, whichever button it was.
constexpr int ShiftedPressButtons = 4;
