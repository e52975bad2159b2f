// Composing and showing a frame: background in, wait for the retrace, copy out.
#pragma once

// Copies the background picture over the whole back buffer.
void clear_to_background();
// Returns at the end of a vertical retrace: first waits until one is in progress, then until it
// has ended, so the copy that follows starts with the next display period.
void wait_vertical_retrace();
// Copies the whole back buffer to the screen.
void present_frame();
