// The two ways the same page model is laid out and drawn: on screen by the
// page view control, and on paper by the reader's print composer. The
// geometry, the reading order of the characters and the drawing differ in a
// few rules; everything else is shared.
#pragma once

enum class PageStyle {
    Screen, // colours of the render settings, characters in reading order
    Print,  // black on white, main text before small text
};
