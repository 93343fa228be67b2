#pragma once
// Layout lengths are written in 96-dpi pixels and converted for the screen when used:
// ScaleY(25) is 25 on a 96-dpi screen and 50 on a 192-dpi one.
//
// The screen's pixels per inch are read once from the device and kept for the run.
// Any thread may call these.

// n × vertical dpi / 96, rounded to nearest with halves away from zero, sign kept.
int ScaleY(int n);
// The same with the horizontal dpi on the touch-screen edition; n itself on the phone
// edition, whose layouts are drawn one to one.
int ScaleX(int n);

// The pure forms. ScaleLength(25, 192) → 50; ScaleLength(3, 131) → 4 (3 × 131 / 96 = 4.09);
// ScaleLength(-3, 144) → -5 (−4.5 rounds away from zero).
int ScaleLength(int n, int dpi);
// ScaleLengthX(200, 131, false) → 200 (phone edition); ScaleLengthX(200, 192, true) → 400.
int ScaleLengthX(int n, int dpi, bool pocketPC);
