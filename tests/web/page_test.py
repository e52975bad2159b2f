"""The intro's web page in real browsers: Chromium, Firefox and WebKit (see browser.py).

    page_test.py ENGINE CASE SITE_DIR REFERENCE_TOOL
    page_test.py --list        every ENGINE.CASE there is, one a line (the build registers
                               each as a test)

show_matches_headless  the start gesture starts the show; every frame through three slots of
                       the schedule and a visit to the hidden show (F1, then Escape) has the
                       digest the headless PC gives the frame of the same number
escape_ends_show       the song plays (non-silent samples, and its first second is the desktop
                       player's, sample for sample); Escape ends the show, the page shows the
                       three console lines and can run the intro again
card_sound             ?sound=card plays the AdLib card's sound: its first second is the desktop
                       player's in card mode, sample for sample; Ctrl+A switches to the chip's
                       and back, and never reaches the show
no_audio               a browser without Web Audio shows exactly the one line of a PC without
                       the card, and nothing else happens
audio_never_starts     so does a browser whose audio output never starts running
picture_at_4_3         the picture fills the largest 4:3 area of a wide page, of a tall one and
                       of the screen, drawn with WebGL2 (?renderer=gpu) in the canvas's own
                       device pixels (a 2D canvas holds a whole multiple of 320 x 200); a double click and
                       Alt+Enter toggle full screen, and Escape in full screen ends the show
picture_at_4_3_in_2d   the same in a browser without WebGL2, whose 2D canvas holds a whole
                       multiple of 320 x 200
canvas_matches_the_rule  at page sizes and pixel ratios (1 to 3) whose device pixels do not
                       divide evenly, the canvas covers whole device pixels, the largest 4:3
                       area, centred; where the driver takes screenshots, the page holding a
                       frame is our reference of the sharp rule computed from the capture
                       tool's PNG of that frame, within 1 a channel, black around the picture
                       (WebGL2, forced; the tools come as INTRO_CAPTURE and
                       INTRO_SCREENSHOT_PROBE)
scan_lines             ?scaling=vga at 999, 1000, 1999 and 2001 device rows of picture (either
                       side of each threshold of the look) and on a 1600 x 1400 page at device
                       pixel ratio 2 (2400): the screenshot of a held frame is our reference of
                       the VGA monitor's scan lines, with two lines a frame row on the paper
                       (the sharp picture below 1000 rows, which the title says needs 1000 rows
                       and what shows them); Ctrl+L goes back to the sharp rule
                       (WebGL2, forced; elsewhere the switch alone, and where the driver gives
                       no other ratio, at 1)
scan_lines_in_2d       without WebGL2, ?scaling=vga leaves the 2D canvas's whole multiple of
                       the frame as it is, each frame pixel a block of its colour
renderer_choice        ?renderer=auto takes WebGL2 only where it runs on a GPU (the renderer's
                       name, the browser's performance caveat and the drawing's cost, faked
                       both ways; as it is, every browser here ends on the 2D canvas), gpu
                       and canvas force theirs; where the 2D canvas draws the Lines control
                       and the first screen say there are no scan lines, and why
keys_reach_the_pc      a letter starts the show (and stays the page's); typed characters, Space
                       and an extended key reach the keyboard buffer
                       as the PC's strokes; Ctrl-C ends the show as Escape does
keys_by_layout         the page's letter shortcuts are the keys that type the letters in the
                       user's layout (key and code events of a French AZERTY and a Dvorak
                       layout), and the keys in the letters' QWERTY places do nothing
broken_site            each file of the site missing, damaged, the wrong module or stalled half-way:
                       the page says the intro could not be loaded and which file, shows its
                       first screen again, closes its audio once and starts nothing
hidden_tab             a hidden page halts show and music together; shown again, the frames go
                       on with the same numbers and digests, and the song only had silence put in
offline                the page can be installed (its manifest, icon and preview load); once
                       visited, it opens and plays with the server gone; a new build on the
                       server replaces the kept one on the next visit, never mixed
in_a_frame             the page inside another site's iframe starts on a click and takes keys
sandboxed_frame        in a sandboxed frame with an opaque origin the page says that it cannot
                       fetch its files there and how an archive should embed it
old_tab_keeps_its_build  a new build taken by another tab while the intro runs: the old tab
                       runs it again from its own build's files
first_screen_and_keys  before the gesture, the preview frame with its Play control, the title,
                       what to do, the keys, the credits and licences, and no link to a project
                       address the build was not given; PageDown, Space and Down scroll the
                       first screen, its text is selected by the mouse, Tab reaches Play and
                       Enter on it starts the show (keys_reach_the_pc: a letter); Pause halts show
                       and music, a key for the show ends it; Ctrl+Up, Ctrl+Down and Ctrl+M
                       set the music's level and never reach the show, whose frames and song
                       stay the headless PC's; F1 on the end screen stays the page's
ctrl_s_saves_the_frame Ctrl+S downloads the frame on the screen as an indexed PNG (its name,
                       palette and indices the capture tool's), not the page
ctrl_s_without_compression  the same in a browser without CompressionStream (stored deflate)
ctrl_s_in_calm         the same with calm on: the frame itself, not calm's picture of it
calm_matches_headless  ?calm: every frame through a visit to the hidden show is the picture calm
                       gives on the headless PC (calm turned on at the first frame, as the capture
                       tool's --calm), the frames and song themselves unchanged; Ctrl+K turns calm
                       off and on again, afresh from that frame, and never reaches the show
calm_is_drawn          a paused frame of the hidden show is drawn as calm's picture, not its own
                       colours: WebGL2 in a screenshot by the sharp rule (where the driver takes
                       one), the 2D canvas read back at every frame pixel
calm_choice            calm off for a browser that asks nothing; ?calm and ?calm=off for that
                       visit alone; the first screen's Calm box and Ctrl+K choose it, remembered
                       across a reload; unchosen, calm follows the wish for reduced motion as it
                       changes (Chromium's emulation)
calm_by_reduced_motion a browser set to ask for reduced motion (Chromium's flag, Firefox's
                       setting, GTK's animations off for WebKit) has calm on at the first visit;
                       Ctrl+K's choice against it is remembered
without_scripts        in a frame that forbids scripts the page says so, and not that a key
                       would start it
seek_matches_straight_run  for a table of moments (the first frame, one frame in, changes
                       of effect, the song's loop point, inside and after a visit to the hidden
                       show, 10:00), given in the address (#t=) at the start and pasted into it
                       while the show runs: the frames from the moment on have the headless PC's
                       digests for a straight run with F1 and Escape at the moment's path, and
                       the music from there is the desktop player's straight run from the song's
                       start, sample for sample, for MUSIC_AFTER_SEEK_S seconds
seek_in_card_sound     the same for a moment in the AdLib card's sound (?sound=card)
frame_steps_while_paused  Shift+Right pauses and steps one frame, Shift+Left and Shift+Right step
                       back and forward (frames k-1 and k+1 exactly), Ctrl+Right goes 5 s on,
                       Shift+PageDown to the next change of effect; the title says the moment;
                       none of these keys reaches the show
copied_link_opens_the_moment  the timeline stays hidden until the pointer moves and comes up
                       while paused; dragging it moves the show to the frame under the pointer;
                       Copy link makes a link to the moment on the screen, which a fresh page
                       opens at that very frame
bad_moment_first_screen  a moment in the address that is malformed, negative, a hidden-show
                       part without a main-show one, or past what the show reaches: the first
                       screen says why and that Play starts at the beginning, which it does; a
                       good one is named in the clock's form
touch_controls         on a phone (mobile emulation, real touch events): the tap instruction comes
                       before the keys; the controls appear on a touch (the first, on Play,
                       which starts the show, too), stay off the picture and
                       on the screen, are at least 44 px, and open the hidden show, leave it,
                       pause, turn the music off and on, the scan lines on and off, the card's
                       sound on and off, calm on and off and end the
                       show, as the keys do; turning the phone refits the picture, and upright
                       (877 rows) the Lines control, the title and a note say the lines need
                       1000 rows and the phone turned sideways
"""

import base64
import contextlib
import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import browser
from browser import TestFailure

CONSOLE_LINES = ('Adlib detected and used.\n'
                 'HSC-Playroutines by Marlow/VTQ - Kelvo Soft\n'
                 'C implementation by R-Wick/QZ\n')
NO_CARD_LINE = 'Adlib not detected, exiting...'
NOT_LOADED = 'The intro could not be loaded'
SLOT_FRAMES = 1024
# Well above the few units of rounding noise a silent chip would give.
AUDIBLE_PEAK = 1000
# The audio thread digests the song's first seconds, at the chip's rate of 49716 Hz.
CHIP_RATE_HZ = 49716
F1_STROKE, ESCAPE_STROKE = (0, 0x3B), (27, 0x01)


def frames_presented(page):
    return page.js('return introHook.framesPresented()')


# A loaded machine's browser may present far fewer than 70 frames a second (the show then
# misses retraces); the deadline of a long wait allows for that.
SLOWEST_FRAMES_PER_S = 10


def wait_for_frames(page, count):
    page.wait_for('introHook.framesPresented() >= %d' % count, '%d frames' % count,
                  max(browser.DEADLINE_S, count / SLOWEST_FRAMES_PER_S))


def key_log(page):
    return page.js('return introHook.keyLog')


def strokes(page):
    return [(k['ascii'], k['scan']) for k in key_log(page)]


def wait_for_keys(page, count):
    page.wait_for('introHook.keyLog.length >= %d' % count, '%d keys taken' % count)


def check_no_errors(page):
    errors = page.errors()
    if errors:
        raise TestFailure('errors in the page: %s' % errors)


def reference_digests(tool, keys, frames, calm_from=None):
    """The headless PC's digests of those frames for the keys the page took; with calm_from,
    of the pictures calm shows of them, calm turned on at that frame."""
    keys_arg = ','.join('%d:%d:%d' % (k['frame'], k['ascii'], k['scan']) for k in keys) or '-'
    frames_arg = ','.join(str(f) for f in frames)
    calm = [] if calm_from is None else ['--calm-from', str(calm_from)]
    output = subprocess.run([tool] + calm + [keys_arg, frames_arg], check=True, capture_output=True,
                            text=True, timeout=browser.DEADLINE_S).stdout
    digests = {}
    for line in output.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0] == 'frame':
            digests[int(fields[1])] = fields[2]
    return digests


def check_frames_match(page, tool, count, samples=None, calm_from=None):
    """Every frame up to `count` has the headless PC's digest for the keys the page took;
    samples name the places that matter in the message. With calm_from, every frame from
    there has the digest of calm's picture, calm turned on at that frame."""
    wait_for_frames(page, count)
    digest = 'frameDigest' if calm_from is None else 'calmDigest'
    shown = page.js('return Array.from({length: arguments[0]}, (_, n) => introHook.%s(n))' % digest,
                    count)
    first = calm_from or 0
    expected = reference_digests(tool, key_log(page), range(first, count), calm_from)
    samples = samples or {}
    wrong = ['frame %d (%s): page %s, headless %s'
             % (n, samples.get(n, 'between the samples'), shown[n], expected.get(n))
             for n in range(first, count) if shown[n] != expected.get(n)]
    if wrong:
        raise TestFailure('%d frames differ from the headless PC:\n  ' % len(wrong) +
                          '\n  '.join(wrong[:20]))


def check_music_digest(page, tool, seconds=1, sound='chip'):
    page.wait_for('introHook.musicDigest !== null', "the song's first %d s" % seconds)
    played = page.js('return introHook.musicDigest')
    frames = seconds * CHIP_RATE_HZ
    output = subprocess.run([tool, '--music', str(frames), sound], check=True,
                            capture_output=True, text=True, timeout=browser.DEADLINE_S).stdout
    expected = output.split()[2]
    if played != expected:
        raise TestFailure("the song's first %d s in the %s's sound differ from the desktop "
                          "player's: %s, not %s" % (seconds, sound, played, expected))


def card_sound(page, site, tool):
    browser.start_intro(page, site.url + '?sound=card')
    wait_for_frames(page, 1)
    if page.js('return introHook.sound') != 'card':
        raise TestFailure('?sound=card gave the sound %s' % page.js('return introHook.sound'))
    check_music_digest(page, tool, sound='card')
    page.press('a', modifier='Control')
    page.wait_for("introHook.sound === 'chip'", "Ctrl+A to give the chip's sound")
    page.press('a', modifier='Control')
    page.wait_for("introHook.sound === 'card'", "Ctrl+A to give the card's sound again")
    if key_log(page):
        raise TestFailure('Ctrl+A reached the show: %s' % key_log(page))
    check_no_errors(page)


def check_console_lines(page):
    text = page.js("return document.getElementById('console').textContent")
    if text != CONSOLE_LINES:
        raise TestFailure('the console shows %r' % text)


def visit_hidden_show(page, after, frames):
    """F1 after that many frames of the show, Escape after that many of the hidden show: the
    first hidden frame and the last (the main show goes on after it)."""
    wait_for_frames(page, after)
    page.press('F1')
    wait_for_keys(page, 1)
    hidden_from = key_log(page)[0]['frame'] + 1
    wait_for_frames(page, hidden_from + frames)
    page.press('Escape')
    wait_for_keys(page, 2)
    if strokes(page) != [F1_STROKE, ESCAPE_STROKE]:
        raise TestFailure('the page took other strokes than F1 and Escape: %s' % key_log(page))
    return hidden_from, key_log(page)[1]['frame']


# --- The cases ---------------------------------------------------------------------------------

def show_matches_headless(page, site, tool):
    browser.start_intro(page, site.url)
    hidden_from, hidden_to = visit_hidden_show(page, 300, 150)
    hidden_frames = hidden_to - hidden_from + 1
    in_main = lambda main_frame: main_frame + hidden_frames  # main frames after the return
    samples = {
        0: 'the first frame', 1: 'the second frame', 200: 'slot 0',
        hidden_from - 1: 'the frame that read F1', hidden_from: 'the first hidden frame',
        hidden_from + 100: 'the hidden show', hidden_to: 'the frame that read Escape',
        hidden_to + 1: 'the first frame back in the main show',
        in_main(SLOT_FRAMES + 100): 'slot 1', in_main(2 * SLOT_FRAMES + 10): 'slot 2',
    }
    check_frames_match(page, tool, max(samples) + 1, samples)
    check_no_errors(page)


def escape_ends_show(page, site, tool):
    browser.start_intro(page, site.url)
    wait_for_frames(page, 1)
    page.wait_for('introHook.audioPeak > %d' % AUDIBLE_PEAK, 'the song to be heard')
    check_music_digest(page, tool)
    page.press('Escape')
    page.wait_for("introHook.state === 'ended'", 'the intro to end')
    check_console_lines(page)
    check_audio_closed(page)
    if page.displayed('screen-box'):
        raise TestFailure('the canvas is still shown after text mode')
    if not page.displayed('run-again'):
        raise TestFailure('no way to run the intro again')
    size = page.js("const r = document.getElementById('run-again').getBoundingClientRect();"
                   "return [r.width, r.height]")
    if min(size) < 44:
        raise TestFailure('the button to run the intro again is %.1f x %.1f px, too small for a '
                          'finger' % tuple(size))
    page.click('run-again')
    page.wait_for("introHook.state === 'running' && introHook.framesPresented() > 0",
                  'the second run to present frames')
    check_no_errors(page)


def no_audio(page, site, tool):
    browser.start_intro(page, site.url)
    page.wait_for("introHook.state === 'ended'", 'the intro to end')
    if page.text() != NO_CARD_LINE:
        raise TestFailure('the page shows %r' % page.text())
    if frames_presented(page) != 0:
        raise TestFailure('frames were presented without a card')
    check_audio_closed(page)


PICTURE_GEOMETRY = """
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const [store_w, store_h] = introHook.canvasSize();
    return {page_w: innerWidth, page_h: innerHeight, left: box.left, top: box.top,
            w: box.width, h: box.height, store_w, store_h, ratio: devicePixelRatio,
            drawing: introHook.drawing};"""


def picture_problems(page):
    g = page.js(PICTURE_GEOMETRY)
    w, h = min(g['page_w'], g['page_h'] * 4 / 3), min(g['page_h'], g['page_w'] * 3 / 4)
    if g['drawing'] == 'webgl2':  # the box's device pixels, as the browser put it on them
        store = (g['store_w'], g['store_h'])
        if abs(g['store_w'] - w * g['ratio']) > 1 or abs(g['store_h'] - h * g['ratio']) > 1:
            store = (round(w * g['ratio']), round(h * g['ratio']))
    else:
        store = (320 * max(1, int(w * g['ratio'] // 320)), 200 * max(1, int(h * g['ratio'] // 200)))
    problems = []
    if abs(g['w'] - w) > 1 or abs(g['h'] - h) > 1:
        problems.append('the picture is %.1f x %.1f on a %d x %d page, not %.1f x %.1f'
                        % (g['w'], g['h'], g['page_w'], g['page_h'], w, h))
    if abs(g['left'] - (g['page_w'] - w) / 2) > 1 or abs(g['top'] - (g['page_h'] - h) / 2) > 1:
        problems.append('the picture is not centred: %s' % g)
    if (g['store_w'], g['store_h']) != store:
        problems.append('the canvas holds %d x %d, not %d x %d'
                        % (g['store_w'], g['store_h'], store[0], store[1]))
    return problems


def check_picture_fills_4_3(page):
    """The canvas is the largest centred 4:3 box of the page, holding its device pixels
    (WebGL2) or a whole multiple of 320 x 200 (2D canvas); the page fits its store at each
    display refresh, so this waits for one."""
    try:
        browser.wait_until(lambda: not picture_problems(page), 'the picture to fit')
    except TestFailure:
        raise TestFailure('; '.join(picture_problems(page)))


def double_click_to_full_screen(page, what):
    """A double click on the picture, again should a loaded machine have spread its two clicks
    too far apart to make a double click."""
    for attempt in range(3):
        page.click('screen', count=2)
        try:
            page.wait_for('document.fullscreenElement !== null', what, browser.DEADLINE_S / 3)
            return
        except TestFailure:
            if attempt == 2 or page.js('return introHook.state') != 'running':
                raise


def picture_at_4_3(page, site, tool):
    page.set_size(1000, 700)  # wider than 4:3
    browser.start_intro(page, site.url + '?renderer=gpu')
    # WebGL2 wherever the browser offers it, as asked (Chromium's runs on SwiftShader here).
    expected = '2d' if page.js("return !document.createElement('canvas').getContext('webgl2')") \
        else 'webgl2'
    drawing = page.js('return introHook.drawing')
    if drawing != expected:
        raise TestFailure('the page draws with %s, not %s' % (drawing, expected))
    wait_for_frames(page, 1)
    page.wait_for('introHook.drawnFrames > 0', 'a frame on the canvas')
    check_picture_fills_4_3(page)
    page.set_size(500, 900)  # taller than 4:3
    check_picture_fills_4_3(page)
    double_click_to_full_screen(page, 'full screen')
    check_picture_fills_4_3(page)
    page.press('Enter', modifier='Alt')
    page.wait_for('document.fullscreenElement === null', 'the end of full screen')
    if key_log(page):
        raise TestFailure('the full-screen keys reached the PC: %s' % key_log(page))
    # Escape in full screen belongs to the show where the page can lock it (Chromium): it ends
    # the show, and text mode leaves full screen. Firefox and WebKit keep it: it leaves full
    # screen, and the next one is the show's.
    double_click_to_full_screen(page, 'full screen again')
    page.press('Escape')
    if not page.js('return !!(navigator.keyboard && navigator.keyboard.lock)'):
        page.wait_for('document.fullscreenElement === null', "the browser's Escape to leave full screen")
        if key_log(page) or page.js('return introHook.state') != 'running':
            raise TestFailure("the browser's own Escape reached the show")
        page.press('Escape')
    page.wait_for("introHook.state === 'ended' && document.fullscreenElement === null",
                  'Escape to end the show and full screen')
    check_no_errors(page)


def held_frame(page):
    """Holds the canvas at the last frame given to it; returns that frame's number once it is
    drawn (the drawing may run in a worker of the page's)."""
    page.js('introHook.holdCanvas = true')
    page.wait_for('introHook.drawnFrame >= 0 && introHook.drawnFrame === introHook.frameGiven',
                  'the held frame to be drawn')
    return page.js('return introHook.drawnFrame')


# Page sizes (CSS pixels) and pixel ratios whose largest 4:3 area does not come out in whole
# device pixels (1280 x 881 and 1366 x 625 put a fraction of a pixel at its edges), wider and
# taller than 4:3. Each page is itself whole device pixels, as a screen's is.
VIEWPORTS = [(1000, 700, 1), (600, 900, 1), (1280, 881, 1), (1366, 625, 1), (1364, 628, 1.25),
             (500, 900, 1.25), (402, 600, 1.5), (389, 301, 2), (427, 239, 3)]

# The canvas as the browser laid it out, in device pixels (fractions where it is off them).
DEVICE_GEOMETRY = """
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const ratio = devicePixelRatio;
    const [store_w, store_h] = introHook.canvasSize();
    return {ratio, page_w: innerWidth * ratio, page_h: innerHeight * ratio, drawing: introHook.drawing,
            left: box.left * ratio, top: box.top * ratio, right: box.right * ratio,
            bottom: box.bottom * ratio, store_w, store_h, observed: window.__canvasDevicePixels};"""

# The canvas's device pixels as the browser counts them, where it does.
OBSERVE_CANVAS = """
    window.__canvasDevicePixels = null;
    const observer = new ResizeObserver((entries) => {
        const box = entries[0].devicePixelContentBoxSize;
        if (box) window.__canvasDevicePixels = [box[0].inlineSize, box[0].blockSize];
    });
    try { observer.observe(document.getElementById('screen'), {box: 'device-pixel-content-box'}); }
    catch (error) {}"""


def device_pixel_problems(g, counted):
    """What is wrong with the canvas's place in device pixels: each edge on a whole pixel, the
    store (WebGL2's) as large as the box, the largest 4:3 area of the page, centred; counted:
    the browser counts its device pixels at this ratio (not where the driver emulates it)."""
    problems = []
    # A browser lays out in fractions of a CSS pixel (Chromium 1/64, Firefox 1/60) and rounds
    # to device pixels from there: an edge that close to a pixel is on it.
    layout_unit = g['ratio'] / 50
    edges = {side: g[side] for side in ('left', 'top', 'right', 'bottom')}
    off = {side: round(value, 3) for side, value in edges.items()
           if abs(value - round(value)) > layout_unit}
    if off:
        problems.append('edges between device pixels: %s' % off)
    box = (round(g['right'] - g['left']), round(g['bottom'] - g['top']))
    if g['drawing'] == 'webgl2' and (g['store_w'], g['store_h']) != box:
        problems.append('the canvas holds %d x %d for a box of %d x %d device pixels'
                        % (g['store_w'], g['store_h'], box[0], box[1]))
    if counted and g['observed'] is not None and tuple(g['observed']) != box:
        problems.append('the browser counts %s device pixels for a box of %s' % (g['observed'], box))
    w, h = min(g['page_w'], g['page_h'] * 4 / 3), min(g['page_h'], g['page_w'] * 3 / 4)
    if abs(box[0] - w) > 1.5 or abs(box[1] - h) > 1.5:
        problems.append('the picture is %d x %d, not the largest 4:3 area, %.2f x %.2f'
                        % (box[0], box[1], w, h))
    if abs(g['left'] - (g['page_w'] - box[0]) / 2) > 1 or abs(g['top'] - (g['page_h'] - box[1]) / 2) > 1:
        problems.append('the picture is not centred')
    return problems


def check_on_device_pixels(page, viewport):
    counted = not page.emulates_ratio
    try:
        browser.wait_until(lambda: not device_pixel_problems(page.js(DEVICE_GEOMETRY), counted),
                           'the canvas to cover whole device pixels')
    except TestFailure:
        g = page.js(DEVICE_GEOMETRY)
        raise TestFailure('%s: %s (%s)' % (viewport, '; '.join(device_pixel_problems(g, counted)), g))
    return page.js(DEVICE_GEOMETRY)


def canvas_matches_the_rule(page, site, tool):
    """At each page size and ratio the driver can give, the canvas lies on whole device
    pixels; where it can take a screenshot at them, that is our reference of the sharp rule
    computed from the capture tool's PNG of the frame held, within 1 a channel, black around."""
    tried = []
    for ratio in sorted({r for _, _, r in VIEWPORTS}):
        with page.at_ratio(ratio) as at_ratio:
            if at_ratio is None:
                continue
            sizes = [(w, h) for w, h, r in VIEWPORTS if r == ratio]
            check_the_rule_at(at_ratio, site, ratio, sizes)
            tried += ['%dx%d at %g' % (w, h, ratio) for w, h in sizes]
    print('tried: %s' % ', '.join(tried))


def captured_frame(frame, work):
    """The capture tool's PNG of that frame of the main show."""
    frames = os.path.join(work, 'frames')
    subprocess.run([os.environ['INTRO_CAPTURE'], '--frames', str(frame + 1), '--png', frames,
                    '--from', str(frame)], check=True, capture_output=True, timeout=browser.DEADLINE_S)
    return os.path.join(frames, 'frame-%06d.png' % frame)


def compare_held_frame(page, viewport, mode, work, reference=captured_frame):
    """Holds a frame and compares the page's screenshot with the reference of it by `mode`
    (sharp, vga), a picture of the frame that reference(frame, work) gives: (the frame, None)
    when they match, else what differs."""
    probe = os.environ['INTRO_SCREENSHOT_PROBE']
    frame = held_frame(page)
    g = check_on_device_pixels(page, viewport)
    png = reference(frame, work)
    # The largest 4:3 rectangle of the canvas's device pixels, centred, where the browser put
    # the canvas.
    sw, sh = g['store_w'], g['store_h']
    w, h = (sh * 4 // 3, sh) if sw * 3 >= sh * 4 else (sw, sw * 3 // 4)
    x = round(g['left']) + (sw - w) // 2
    y = round(g['top']) + (sh - h) // 2
    # The frame drawn reaches the screen with the browser's next pictures: screenshots are
    # taken until one shows it (the deadline only bounds a hang).
    shot = os.path.join(work, 'page.png')
    give_up_at = time.monotonic() + browser.DEADLINE_S / 2
    while True:
        page.screenshot(shot)
        result = subprocess.run([probe, shot, png, mode, str(x), str(y), str(w), str(h)],
                                capture_output=True, text=True, timeout=browser.DEADLINE_S)
        report = (result.stdout + result.stderr).strip()
        if result.returncode == 0 or time.monotonic() > give_up_at:
            break
    page.js('introHook.holdCanvas = false')
    if result.returncode != 0:
        return frame, report
    print('%s, %s, frame %d: %s' % (viewport, mode, frame, report))
    return frame, None


def check_held_frame(page, viewport, mode, work):
    """compare_held_frame until it matches, three tries at most."""
    for attempt in range(1, 4):
        frame, report = compare_held_frame(page, viewport, mode, work)
        if report is None:
            return
        # On a loaded machine the software renderer now and then never shows the frame it was
        # given to hold; a wrong picture shows at every try.
        print('%s, %s, frame %d, attempt %d: %s' % (viewport, mode, frame, attempt, report))
    raise TestFailure('%s, %s, frame %d: %s' % (viewport, mode, frame, report))


def check_the_rule_at(page, site, ratio, sizes):
    page.set_viewport(sizes[0][0], sizes[0][1], ratio)
    browser.start_intro(page, site.url + '?renderer=gpu')
    # The rule is WebGL2's: a browser without it (Firefox headless here) has its geometry
    # checked alone.
    shots = page.can_screenshot and page.js('return introHook.drawing') == 'webgl2'
    page.js(OBSERVE_CANVAS)
    wait_for_frames(page, 300)  # the scroller, the plasma and a ball chain on screen
    work = tempfile.mkdtemp(prefix='intro-canvas-')
    try:
        for page_w, page_h in sizes:
            viewport = '%dx%d at %g' % (page_w, page_h, ratio)
            page.set_viewport(page_w, page_h, ratio)
            check_on_device_pixels(page, viewport)
            if shots:
                check_held_frame(page, viewport, 'sharp', work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    check_no_errors(page)


# Pages at pixel ratio 1 (and the device rows of their picture) on either side of the scan
# lines' thresholds: 999 (too few rows, sharp), 1000 and 1999 (the soft look), 2001 (the full
# look from 2000, which the page never gives: a 4:3 canvas on whole device pixels has a
# picture of 3k or 3k + 1 rows).
THRESHOLD_VIEWPORTS = [(1332, 999, 999), (1335, 1001, 1000), (2666, 2000, 1999),
                       (2668, 2001, 2001)]


def picture_rows(geometry):
    """The rows of the largest 4:3 rectangle of the canvas's store, where the picture goes."""
    sw, sh = geometry['store_w'], geometry['store_h']
    return sh if sw * 3 >= sh * 4 else sw * 3 // 4


def scan_lines(page, site, tool):
    """?scaling=vga at pages whose picture has the device rows on either side of each
    threshold of the look, and on a 1600 x 1400 page at pixel ratio 2 (2400 device rows of
    picture, the full look) where the driver gives that ratio: the page holding a frame is our
    reference of the scan lines at each, and after Ctrl+L of the sharp rule again; the key
    never reaches the PC."""
    browser.start_intro(page, site.url + '?scaling=vga&renderer=gpu')
    shots = page.can_screenshot and page.js('return introHook.drawing') == 'webgl2'
    wait_for_frames(page, 300)
    work = tempfile.mkdtemp(prefix='intro-scan-lines-')
    try:
        for page_w, page_h, rows in THRESHOLD_VIEWPORTS:
            viewport = '%dx%d at 1' % (page_w, page_h)
            page.set_viewport(page_w, page_h, 1)
            g = check_on_device_pixels(page, viewport)
            if (g['page_w'], g['page_h']) != (page_w, page_h):
                # (WebKit's driver keeps the page within its screen)
                print('%s: the browser gives a page of %gx%g' % (viewport, g['page_w'], g['page_h']))
                continue
            # (a 2D canvas holds a whole multiple of the frame instead)
            if g['drawing'] == 'webgl2' and picture_rows(g) != rows:
                raise TestFailure('%s: the picture is not %d rows' % (viewport, rows))
            # Below 1000 rows the title says what the lines need (the 2D canvas, Firefox
            # headless here, shows none at any size, which its Lines control says instead).
            said = '' if rows >= 1000 or g['drawing'] != 'webgl2' else 'sharp: scan lines from 1000 rows'
            page.wait_for("introHook.scalingNote.startsWith(%r) && (introHook.scalingNote === '') === %s "
                          "&& document.title === 'tornpaper' + (introHook.scalingNote ? ' (' + "
                          "introHook.scalingNote + ')' : '')" % (said, 'true' if not said else 'false'),
                          'the title at %s to say %r' % (viewport, said))
            if shots:
                check_held_frame(page, viewport, 'vga', work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    with page.at_ratio(2) as at_ratio:
        ratio = 2 if at_ratio else 1
        page = at_ratio or page
        viewport = '1600x1400 at %d' % ratio
        page.set_viewport(1600, 1400, ratio)
        browser.start_intro(page, site.url + '?scaling=vga&renderer=gpu')
        if page.js('return introHook.scaling') != 'vga':
            raise TestFailure('?scaling=vga gives %s' % page.js('return introHook.scaling'))
        shots = page.can_screenshot and page.js('return introHook.drawing') == 'webgl2'
        wait_for_frames(page, 300)
        check_on_device_pixels(page, viewport)
        work = tempfile.mkdtemp(prefix='intro-scan-lines-')
        try:
            if shots:
                check_held_frame(page, viewport, 'vga', work)
            page.press('l', modifier='Control')
            page.wait_for("introHook.scaling === 'sharp'", 'Ctrl+L to take the scan lines away')
            if shots:
                check_held_frame(page, viewport, 'sharp', work)
            if key_log(page):
                raise TestFailure('Ctrl+L reached the PC: %s' % key_log(page))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        check_no_errors(page)


def scan_lines_in_2d(page, site, tool):
    """Without WebGL2, ?scaling=vga leaves the picture as it is: the 2D canvas holds a whole
    multiple of the held frame, each frame pixel a block of its colour (our reference of
    nearest scaling from the capture tool's PNG of it), at a page whose picture would have the
    soft look and at one with the full look."""
    browser.start_intro(page, site.url + '?scaling=vga')
    if page.js('return introHook.drawing') != '2d' or page.js('return introHook.scaling') != 'vga':
        raise TestFailure('the page draws with %s in %s scaling'
                          % (page.js('return introHook.drawing'), page.js('return introHook.scaling')))
    wait_for_frames(page, 300)
    capture, probe = os.environ['INTRO_CAPTURE'], os.environ['INTRO_SCREENSHOT_PROBE']
    work = tempfile.mkdtemp(prefix='intro-scan-lines-2d-')
    try:
        for page_w, page_h, _ in THRESHOLD_VIEWPORTS[1::2]:
            viewport = '%dx%d at 1' % (page_w, page_h)
            page.set_viewport(page_w, page_h, 1)
            check_on_device_pixels(page, viewport)
            frame = held_frame(page)
            store = page.js("return document.getElementById('screen').toDataURL('image/png')")
            page.js('introHook.holdCanvas = false')
            shown = os.path.join(work, 'canvas.png')
            with open(shown, 'wb') as out:
                out.write(base64.b64decode(store.split(',', 1)[1]))
            frames = os.path.join(work, 'frames')
            subprocess.run([capture, '--frames', str(frame + 1), '--png', frames, '--from',
                            str(frame)], check=True, capture_output=True, timeout=browser.DEADLINE_S)
            w, h = page.js('return introHook.canvasSize()')
            result = subprocess.run([probe, shown, os.path.join(frames, 'frame-%06d.png' % frame),
                                     'nearest', '0', '0', str(w), str(h)],
                                    capture_output=True, text=True, timeout=browser.DEADLINE_S)
            report = (result.stdout + result.stderr).strip()
            if result.returncode != 0:
                raise TestFailure('%s, frame %d: %s' % (viewport, frame, report))
            print('%s, frame %d: %s' % (viewport, frame, report))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    check_no_errors(page)


def press_event(page, code, key, ctrl):
    """A keydown and keyup of the key at `code` typing `key`, as a layout other than the
    driver's gives them: in Chromium real input events through the DevTools protocol, elsewhere
    KeyboardEvents dispatched to the page (its listeners run before this returns)."""
    if page.engine == 'chromium':
        for kind in ('rawKeyDown', 'keyUp'):
            page.cdp('Input.dispatchKeyEvent', {'type': kind, 'code': code, 'key': key,
                                                'modifiers': 2 if ctrl else 0})
        return
    page.js('for (const type of ["keydown", "keyup"]) document.dispatchEvent(new KeyboardEvent('
            'type, {code: arguments[0], key: arguments[1], ctrlKey: arguments[2], bubbles: true,'
            ' cancelable: true}));', code, key, ctrl)


def keys_by_layout(page, site, tool):
    """The page's letter shortcuts are the keys that type the letters in the user's layout, as
    on the desktop: on a French AZERTY keyboard Ctrl+M is the key right of L (code Semicolon),
    and the key in QWERTY's M place (typing a comma) does nothing; on a Dvorak one Ctrl+L is
    in QWERTY's P place. None of them reaches the PC."""
    browser.start_intro(page, site.url)
    wait_for_frames(page, 1)
    steps = [
        (('Semicolon', 'm'), 'introHook.musicMuted', 'AZERTY Ctrl+M to mute'),
        (('KeyM', ','), 'introHook.musicMuted', 'AZERTY Ctrl+, to leave the music muted'),
        (('Semicolon', 'm'), '!introHook.musicMuted', 'AZERTY Ctrl+M to turn the music on'),
        (('KeyP', 'l'), "introHook.scaling === 'vga'", 'Dvorak Ctrl+L to the scan lines'),
        (('KeyL', 'n'), "introHook.scaling === 'vga'", 'Dvorak Ctrl+N to leave them'),
        (('KeyL', 'l'), "introHook.scaling === 'sharp'", 'Ctrl+L back to sharp'),
    ]
    for (code, key), expected, what in steps:
        press_event(page, code, key, True)
        page.wait_for(expected, what)
    if key_log(page):
        raise TestFailure('a launcher key reached the PC: %s' % key_log(page))
    if page.js('return introHook.state') != 'running':
        raise TestFailure('the show ended')
    check_no_errors(page)


# Page scripts that make WebGL2 look as a GPU's would, or a software rasteriser's: the renderer's
# name, plain and unmasked, the browser's word that it draws on the processor, drawing that
# costs nothing (every browser here draws WebGL2 on the processor, and auto times it), or a
# shader that does not compile.
def renderer_named(name):
    return ('const get_parameter = WebGL2RenderingContext.prototype.getParameter;'
            'WebGL2RenderingContext.prototype.getParameter = function (what) {'
            '  return what === 0x1F01 || what === 0x9246 ? %r : get_parameter.call(this, what); };'
            % name)


PERFORMANCE_CAVEAT = ('const get_context = HTMLCanvasElement.prototype.getContext;'
                      'HTMLCanvasElement.prototype.getContext = function (type, options) {'
                      '  return options && options.failIfMajorPerformanceCaveat ? null :'
                      '    get_context.call(this, type, options); };')
AT_A_GPUS_SPEED = ('WebGL2RenderingContext.prototype.drawArrays = () => {};'
                   'WebGL2RenderingContext.prototype.clear = () => {};')
SHADER_FAILS = ('WebGL2RenderingContext.prototype.getShaderParameter = () => false;'
                'WebGL2RenderingContext.prototype.getShaderInfoLog = () => "no such function";')
SWIFTSHADER = 'ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)'
A_GPU = 'ANGLE (NVIDIA, NVIDIA GeForce GTX 1060 6GB Direct3D11 vs_5_0 ps_5_0, D3D11)'
NO_SCAN_LINES = 'no scan lines here: '
BY_NAME = "this browser's WebGL2 draws on the processor, not a GPU"
BY_COST = "ms a megapixel, as a software rasteriser does, not a GPU"
# The address, what the page script makes of WebGL2, what then draws where the browser has
# WebGL2 (where it has none, the 2D canvas always does) and why, where it is the 2D canvas.
RENDERER_CASES = [
    ('?renderer=canvas', renderer_named(A_GPU), '2d', '(?renderer=canvas)'),
    ('', renderer_named(SWIFTSHADER), '2d', BY_NAME),
    ('', renderer_named('llvmpipe (LLVM 15.0.6, 256 bits)'), '2d', BY_NAME),
    ('', PERFORMANCE_CAVEAT, '2d', BY_NAME),
    # Named a GPU (as WebKitGTK names any), drawing at this machine's software speed.
    ('', renderer_named(A_GPU), '2d', BY_COST),
    ('', renderer_named(A_GPU) + AT_A_GPUS_SPEED, 'webgl2', None),
    ('', renderer_named(A_GPU) + SHADER_FAILS, '2d', 'the picture shader does not compile: no such function'),
    ('?renderer=auto', renderer_named(A_GPU) + AT_A_GPUS_SPEED, 'webgl2', None),
    ('?renderer=gpu', renderer_named(SWIFTSHADER), 'webgl2', None),
    ('?renderer=gpu', PERFORMANCE_CAVEAT, 'webgl2', None),
    ('?renderer=gpu', '', 'webgl2', None),
    # The browser as it is: software on this machine, by its name or its cost.
    ('', '', '2d', 'not a GPU'),
]
WHAT_DRAWS = """return {drawing: introHook.drawing,
    lines: document.getElementById('touch-scan-lines').textContent + ' / ' +
           document.getElementById('touch-scan-lines').getAttribute('aria-label'),
    key: document.getElementById('scan-lines-key').innerText,
    webgl2: !!document.createElement('canvas').getContext('webgl2')};"""


def renderer_choice(page, site, tool):
    """?renderer= chooses what draws as the desktop's --renderer does: auto takes WebGL2 only
    on a GPU, by the browser's word, the renderer's name and what its drawing costs; gpu WebGL2
    wherever there is one, canvas the 2D canvas. Where the 2D canvas draws, the Lines control
    and Ctrl+L's line on the first screen say there are no scan lines, and why; the show runs
    either way."""
    problems = []
    for address, script, expected, why in RENDERER_CASES:
        with browser.served(site.directory, script) as server:
            page.load(server.url + address)
            page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
            shown = page.js(WHAT_DRAWS)
        if not shown['webgl2'] and address != '?renderer=canvas':
            expected, why = '2d', 'this browser has no WebGL2'
        said = all(NO_SCAN_LINES in line and why in line.split(NO_SCAN_LINES, 1)[1]
                   for line in (shown['lines'], shown['key'])) if why else \
            NO_SCAN_LINES not in shown['lines'] + shown['key']
        if shown['drawing'] != expected or not said:
            problems.append('%r with %s: %s' % (address, script[:60] or 'the browser as it is', shown))
    if problems:
        raise TestFailure('\n  '.join(['what draws:'] + problems))
    browser.start_intro(page, site.url)
    wait_for_frames(page, 10)
    page.wait_for('introHook.drawnFrames > 0', 'a frame on the canvas')
    check_no_errors(page)


def keys_reach_the_pc(page, site, tool):
    page.load(site.url)
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
    page.press('q')  # a key that neither scrolls nor moves the focus starts the show
    page.wait_for("introHook.state === 'running'", 'a letter to start the show')
    wait_for_frames(page, 1)
    page.press('x', ' ', 'Q', 'ArrowUp')
    wait_for_keys(page, 4)
    if strokes(page) != [(ord('x'), 0), (32, 0x39), (ord('Q'), 0), (0, 0x48)]:
        raise TestFailure('the strokes were %s' % strokes(page))
    if page.js('return introHook.state') != 'running':
        raise TestFailure('a key other than Escape ended the show')
    page.press('c', modifier='Control')
    page.wait_for("introHook.state === 'ended'", 'Ctrl-C to end the intro')
    check_console_lines(page)
    check_no_errors(page)


# The blocks a running output renders without its worklet before it is closed: WebKit's web
# process crashes when an output is closed while its audio thread is in the worklet.
BLOCKS_BEFORE_CLOSE = 3


def audio_close_problems(page):
    """What is wrong with how the page closed its audio outputs: any left open (after the
    page's audio deadline), any closed with its worklet still in the graph or too soon after
    the worklet left."""
    try:
        page.wait_for("__audioContexts.every((c) => c.state === 'closed')", 'the audio to close')
    except TestFailure:
        return ['audio left open: %s' % page.js('return __audioContexts.map((c) => c.state)')]
    problems = []
    for close in page.js('return __audioCloses'):
        if close['worklets']:
            problems.append('an output closed with its worklet in the graph')
        elif close['running'] and close['frames'] < BLOCKS_BEFORE_CLOSE * 128:
            problems.append('an output closed %d frames after its worklet left the graph'
                            % close['frames'])
    return problems


def check_audio_closed(page):
    problems = audio_close_problems(page)
    if problems:
        raise TestFailure('; '.join(problems))


# Each file the page needs, taken away, cut short (a broken upload, a proxy's error page),
# another of the site's modules in its place (a compiled module, but the wrong one), or a
# download that stops half-way and never ends (the page's deadline for it is 15 s).
DAMAGES = [('intro.js', 'missing'), ('intro.js', 'cut'), ('intro.wasm', 'missing'),
           ('intro.wasm', 'cut'), ('intro.wasm', 'another module'), ('intro.wasm', 'stalled'),
           ('music.wasm', 'missing'), ('music.wasm', 'cut'), ('music.wasm', 'another module'),
           ('music-worklet.js', 'missing'), ('music-worklet.js', 'cut'),
           ('music-worklet.js', 'stalled'), ('page.js', 'missing'), ('page.js', 'cut')]
OTHER_MODULE = {'intro.wasm': 'music.wasm', 'music.wasm': 'intro.wasm'}


def damage(site_dir, name, how):
    path = os.path.join(site_dir, name)
    if how == 'missing':
        os.remove(path)
    elif how == 'another module':
        shutil.copyfile(os.path.join(site_dir, OTHER_MODULE[name]), path)
    elif how == 'cut':
        with open(path, 'rb') as whole:
            content = whole.read()
        with open(path, 'wb') as cut:
            cut.write(content[:len(content) // 2])


def broken_site(page, site, tool):
    """Each damage: the page names the file, shows its first screen again, presents no frame,
    closes its audio (once: no error of its own) and starts nothing."""
    problems = []
    for name, how in DAMAGES:
        with tempfile.TemporaryDirectory(prefix='intro-broken-site-') as broken:
            shutil.copytree(site.directory, broken, dirs_exist_ok=True)
            damage(broken, name, how)
            with browser.served(broken, stalled=[name] if how == 'stalled' else []) as server:
                page.load(server.url)
                page.wait_for("document.readyState === 'complete'", 'the page to load')
                page.click('play')
                try:
                    page.wait_for("document.body.innerText.includes(%r)" % NOT_LOADED,
                                  "the page's message")
                except TestFailure:
                    problems.append('%s %s: the page shows %r' % (name, how, page.text()))
                    continue
                message = page.text('start-prompt')
                if name not in message or not page.displayed('preview'):
                    problems.append('%s %s: the first screen says %r' % (name, how, message))
                if page.js('return window.introHook ? introHook.framesPresented() : 0'):
                    problems.append('%s %s: frames were presented' % (name, how))
                # The browser's own word on a script cut short may stand beside the page's.
                others = [error for error in page.errors()
                          if not error.startswith((NOT_LOADED, 'failed to load')) and
                          'SyntaxError' not in error]
                if others:
                    problems.append('%s %s: errors besides the message: %s' % (name, how, others))
                problems += ['%s %s: %s' % (name, how, problem)
                             for problem in audio_close_problems(page)]
    if problems:
        raise TestFailure('\n  '.join(['a broken site:'] + problems))


def hidden_tab(page, site, tool):
    page.load(site.url)
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
    # The song's first seconds are digested past the pause, to show it only gained silence.
    page.js('introHook.musicDigestSeconds = 8')
    page.click('play')
    wait_for_frames(page, 20)
    page.hide()
    page.wait_for('document.hidden && introHook.heldAtFrame !== null', 'the show to halt')
    page.wait_for('introHook.musicPausedBlocks > 0', 'the music to halt')
    held_at = page.js('return introHook.heldAtFrame')
    if frames_presented(page) != held_at + 1:
        raise TestFailure('frames went on while hidden: %d after the hold at %d'
                          % (frames_presented(page), held_at))
    page.show()
    page.wait_for('!document.hidden && introHook.heldAtFrame === null', 'the show to go on')
    if page.js('return introHook.musicPausedPeak') != 0:
        raise TestFailure('the paused music was not silent')
    check_frames_match(page, tool, held_at + 300, {held_at: 'the frame the show halted on'})
    check_music_digest(page, tool, seconds=8)
    if key_log(page):
        raise TestFailure('hiding the page gave the show keys: %s' % key_log(page))
    check_no_errors(page)


# The manifest's icons and the preview of the page's metadata, as the browser loads them:
# what does not load, or not at the size it claims.
PICTURES_THAT_FAIL = """return (async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const preview = document.querySelector('meta[property="og:image"]');
    const pictures = manifest.icons.map((icon) => [icon.src, icon.sizes]);
    pictures.push([preview.content, document.querySelector('meta[property="og:image:width"]').content +
                   'x' + document.querySelector('meta[property="og:image:height"]').content]);
    const failed = [];
    for (const [src, size] of pictures) {
        const picture = new Image();
        picture.src = src;
        try {
            await picture.decode();
            if (picture.naturalWidth + 'x' + picture.naturalHeight !== size) failed.push(src + ' is not ' + size);
        } catch (error) {
            failed.push(src + ': ' + error);
        }
    }
    return failed;
})();"""


def check_installable(page):
    failed = page.js(PICTURES_THAT_FAIL)
    if failed:
        raise TestFailure('the pictures of the manifest and the metadata: %s' % failed)
    if page.engine == 'chromium':
        errors = page.cdp('Page.getInstallabilityErrors')['installabilityErrors']
        errors += page.cdp('Page.getAppManifest')['errors']
        if errors:
            raise TestFailure('Chromium would not install the page: %s' % errors)


def write_service_worker(site_dir):
    """The site's service worker made again for its files, as the build makes it."""
    subprocess.run(['cmake', '-DSITE_DIR=' + site_dir, '-P',
                    os.path.join(browser.HERE, '..', '..', 'web', 'service_worker.cmake')],
                   check=True, timeout=browser.DEADLINE_S)


def offline(page, site, tool):
    with tempfile.TemporaryDirectory(prefix='intro-offline-site-') as copy:
        shutil.copytree(site.directory, copy, dirs_exist_ok=True)
        with browser.served(copy) as server:
            page.load(server.url)
            page.wait_for('introHook.offlineReady', 'the site to be kept for offline use')
            check_installable(page)
            server.stop()
            page.load(server.url)
            browser.start_intro(page, server.url)
            wait_for_frames(page, 10)
            page.wait_for('introHook.audioPeak > %d' % AUDIBLE_PEAK, 'the song, offline')
            # A new build: one changed file, and the site's service worker made again for it.
            with open(os.path.join(copy, 'index.html'), 'r+') as index:
                html = index.read().replace('</body>', '<p id="new-build">new</p></body>')
                index.seek(0)
                index.write(html)
            write_service_worker(copy)
            server.start()
            page.load(server.url)
            page.wait_for("document.getElementById('new-build') !== null && "
                          "introHook.state === 'waiting'", 'the new build')
            builds = page.js('return caches.keys()')
            if len(builds) != 1:
                raise TestFailure('the site keeps %d builds: %s' % (len(builds), builds))
            browser.start_intro(page, server.url)
            wait_for_frames(page, 10)
    check_no_errors(page)


@contextlib.contextmanager
def in_a_sandbox(page, site, sandbox):
    """The page loaded in an iframe with that sandbox, on a host page of the site's origin."""
    with tempfile.TemporaryDirectory(prefix='intro-sandbox-') as copy:
        shutil.copytree(site.directory, copy, dirs_exist_ok=True)
        with open(os.path.join(copy, 'sandbox.html'), 'w') as host:
            host.write('<!doctype html><title>A sandbox</title><iframe src="index.html" '
                       'sandbox="%s" width="640" height="480"></iframe>' % sandbox)
        with browser.served(copy) as server:
            page.load(server.url + 'sandbox.html')
            yield


def sandboxed_frame(page, site, tool):
    """In a frame with an opaque origin (scripts allowed, no origin of its own) the page
    cannot fetch its files: it says so, and how an archive should embed it, rather than that a
    file is not reachable."""
    with in_a_sandbox(page, site, 'allow-scripts'):
        page.enter_frame()
        page.wait_for("window.introHook && introHook.state === 'failed'", 'the page to give up')
        message = page.text('start-prompt')
        if 'not reachable' in message or 'origin' not in message or \
                'sandbox="allow-scripts allow-same-origin"' not in message:
            raise TestFailure('in an opaque origin the page says %r' % message)
        check_audio_closed(page)
        others = [error for error in page.errors() if not error.startswith(NOT_LOADED)]
        if others:
            raise TestFailure('errors besides the message: %s' % others)


# What another tab's page does when it finds a new build of the site: once the new worker has
# installed, it asks it to take over (each step waited for on its own, for a loaded machine).
LOOK_FOR_A_NEW_BUILD = """window.__newBuildTookOver = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => { __newBuildTookOver = true; });
    return navigator.serviceWorker.getRegistration().then((registration) => {
        registration.update();
        return true;
    });"""
ASK_TO_TAKE_OVER = """navigator.serviceWorker.getRegistration().then((registration) => {
    if (registration.waiting) registration.waiting.postMessage('take over');
    return registration.waiting !== null; })"""


def another_tab_takes_over(page):
    page.js(LOOK_FOR_A_NEW_BUILD)
    page.wait_for(ASK_TO_TAKE_OVER, 'the new build to install')
    page.wait_for('__newBuildTookOver', 'the new build to take over')
    page.wait_for('caches.keys().then((builds) => builds.length === 1)', "the old build's files to go")


def old_tab_keeps_its_build(page, site, tool):
    """A new build of the site goes up while the intro runs, and another tab takes it: the
    first tab runs the intro again from its own build, though the new build's music worklet
    no longer goes with the old page."""
    with tempfile.TemporaryDirectory(prefix='intro-old-tab-') as copy:
        shutil.copytree(site.directory, copy, dirs_exist_ok=True)
        with browser.served(copy) as server:
            page.load(server.url)
            page.wait_for('introHook.offlineReady', 'the site to be kept for offline use')
            browser.start_intro(page, server.url)  # now from the kept build
            wait_for_frames(page, 10)
            # The new build: the worklet's processor under a new name, in its page too.
            for name in ('music-worklet.js', 'page.js'):
                with open(os.path.join(copy, name), 'r+') as script:
                    text = re.sub(r'''(['"])hsc-music\1''', r'\1hsc-music-2\1', script.read())
                    script.seek(0)
                    script.write(text)
            write_service_worker(copy)
            another_tab_takes_over(page)
            page.press('Escape')
            page.wait_for("introHook.state === 'ended'", 'the intro to end')
            page.click('run-again')
            page.wait_for("introHook.state !== 'starting'", 'the second run to start')
            if page.js('return introHook.state') != 'running':
                raise TestFailure('the second run in the old tab: %r' % page.text())
            page.wait_for('introHook.framesPresented() > 0', 'the second run to present frames')
            page.wait_for('introHook.audioPeak > %d' % AUDIBLE_PEAK, 'the song in the second run')
    check_no_errors(page)


FRAME_HOST = ('<!doctype html><title>An archive</title><p>The intro:</p>'
              '<iframe src="%s" width="640" height="480" allow="autoplay; fullscreen"></iframe>')


def in_a_frame(page, site, tool):
    with tempfile.TemporaryDirectory(prefix='intro-frame-host-') as host_dir:
        with open(os.path.join(host_dir, 'index.html'), 'w') as host:
            host.write(FRAME_HOST % site.url)
        with browser.served(host_dir) as host:  # another origin: another port
            page.load(host.url)
            page.enter_frame()
            page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
            page.click('play')
            wait_for_frames(page, 10)
            page.press('F1')
            wait_for_keys(page, 1)
            page.press('Escape')
            wait_for_keys(page, 2)
            if strokes(page) != [F1_STROKE, ESCAPE_STROKE]:
                raise TestFailure('the frame took %s' % strokes(page))
            page.press('Escape')
            page.wait_for("introHook.state === 'ended'", 'the intro to end')
            check_console_lines(page)
            check_no_errors(page)


# A phone held sideways, then upright.
PHONE_LANDSCAPE = {'width': 844, 'height': 390, 'pixelRatio': 3, 'touch': True}
PHONE_PORTRAIT = {'width': 390, 'height': 844, 'pixelRatio': 3, 'touch': True}
CONTROLS = ('touch-hidden-show', 'touch-end', 'touch-pause', 'touch-music', 'touch-full-screen',
            'touch-scan-lines', 'touch-sound', 'touch-calm')
CONTROLS_SHOWN = "getComputedStyle(document.getElementById('touch-controls')).opacity === '1'"


def touch_at(page, x, y):
    for kind in ('touchStart', 'touchEnd'):
        page.cdp('Input.dispatchTouchEvent',
                 {'type': kind, 'touchPoints': [{'x': x, 'y': y}] if kind == 'touchStart' else []})


def reveal_controls(page):
    """A touch of the picture brings the controls up (they fade when left alone)."""
    picture = page.js("const r = document.getElementById('screen').getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2]")
    touch_at(page, *picture)
    page.wait_for(CONTROLS_SHOWN, 'the controls to appear on a touch')


def tap(page, element_id):
    reveal_controls(page)
    box = page.js('const r = document.getElementById(arguments[0]).getBoundingClientRect();'
                  'return [r.left + r.width / 2, r.top + r.height / 2]', element_id)
    touch_at(page, *box)


def check_controls_off_the_picture(page):
    overlaps = page.js("""
        const picture = document.getElementById('screen').getBoundingClientRect();
        return arguments[0].filter((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return r.width < 44 || r.height < 44 || (r.left < picture.right && r.right > picture.left &&
                   r.top < picture.bottom && r.bottom > picture.top) ||
                   r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
        });""", list(CONTROLS))
    if overlaps:
        raise TestFailure('controls on the picture, off the screen or too small for a finger: %s'
                          % overlaps)


def touch_controls(page, site, tool):
    page.load(site.url + '?renderer=gpu')  # the scan lines' WebGL2, on Chromium's SwiftShader
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
    # A phone's visitor reads how to start, and what a touch does, before the keyboard's keys.
    order = page.js("""const top = (id) => document.getElementById(id).getBoundingClientRect().top;
        return [top('start-prompt'), top('touch-help'), top('keys')];""")
    if not order[0] < order[1] < order[2]:
        raise TestFailure('the prompt, the touch help and the keys stand at %s' % order)
    touch_at(page, *page.js("const r = document.getElementById('play').getBoundingClientRect();"
                            "return [r.left + r.width / 2, r.top + r.height / 2]"))
    page.wait_for("introHook.state === 'running' && introHook.drawnFrames > 0", 'a tap to start')
    # The tap that started the show brings the controls up: no second one is needed.
    page.wait_for(CONTROLS_SHOWN, 'the controls to come with the first tap')
    page.wait_for("document.getElementById('timeline').classList.contains('shown')",
                  'the timeline to come with the controls')
    check_picture_fills_4_3(page)
    check_controls_off_the_picture(page)
    tap(page, 'touch-hidden-show')
    wait_for_keys(page, 1)
    tap(page, 'touch-end')
    wait_for_keys(page, 2)
    if strokes(page) != [F1_STROKE, ESCAPE_STROKE]:
        raise TestFailure('the controls gave the strokes %s' % strokes(page))
    tap(page, 'touch-pause')
    page.wait_for('introHook.paused && introHook.heldAtFrame !== null', 'the show to pause')
    tap(page, 'touch-pause')
    page.wait_for('!introHook.paused && introHook.heldAtFrame === null', 'the show to go on')
    tap(page, 'touch-music')
    page.wait_for('introHook.musicMuted === true', 'the music to go off')
    tap(page, 'touch-music')
    page.wait_for('introHook.musicMuted === false', 'the music to come back')
    tap(page, 'touch-scan-lines')
    page.wait_for("introHook.scaling === 'vga'", 'the scan lines')
    if page.js('return introHook.scalingNote'):  # sideways, 1170 rows: the lines are shown
        raise TestFailure('sideways, vga says %r' % page.js('return introHook.scalingNote'))
    tap(page, 'touch-scan-lines')
    page.wait_for("introHook.scaling === 'sharp'", 'the sharp picture again')
    tap(page, 'touch-sound')
    page.wait_for("introHook.sound === 'card'", "the card's sound")
    tap(page, 'touch-sound')
    page.wait_for("introHook.sound === 'chip'", "the chip's sound again")
    tap(page, 'touch-calm')
    page.wait_for("introHook.calm === true && document.getElementById('touch-calm').getAttribute('aria-pressed') === 'true'",
                  'calm')
    tap(page, 'touch-calm')
    page.wait_for('introHook.calm === false', 'calm off again')
    page.cdp('Emulation.setDeviceMetricsOverride', {
        'width': PHONE_PORTRAIT['width'], 'height': PHONE_PORTRAIT['height'],
        'deviceScaleFactor': PHONE_PORTRAIT['pixelRatio'], 'mobile': True,
        'screenOrientation': {'type': 'portraitPrimary', 'angle': 0}})
    check_picture_fills_4_3(page)
    reveal_controls(page)
    check_controls_off_the_picture(page)
    # Upright, the picture has 1170 device pixels across and 877 rows: too few for the lines,
    # which the Lines control, the title and a note over the picture say.
    tap(page, 'touch-scan-lines')
    page.wait_for("introHook.scaling === 'vga' && introHook.scalingNote !== ''", 'the note on the lines')
    said = page.js("""return [introHook.scalingNote, document.title,
        document.getElementById('touch-scan-lines').textContent,
        document.getElementById('scaling-note').hidden ? '' : document.getElementById('scaling-note').textContent];""")
    wanted = 'sharp: scan lines from 1000 rows: turned sideways shows them'
    if said[0] != wanted or said[1] != 'tornpaper (%s)' % wanted or said[2] != 'Lines: too few rows' or \
            said[3] != wanted:
        raise TestFailure('upright, vga says %s' % said)
    tap(page, 'touch-scan-lines')
    page.wait_for("introHook.scaling === 'sharp' && introHook.scalingNote === '' && "
                  "document.title === 'tornpaper'", 'the note to go with the lines')
    tap(page, 'touch-full-screen')
    page.wait_for('document.fullscreenElement !== null', 'full screen')
    tap(page, 'touch-end')
    page.wait_for("introHook.state === 'ended' && document.fullscreenElement === null",
                  'the end of the show')
    check_console_lines(page)
    if strokes(page)[2:] != [ESCAPE_STROKE]:
        raise TestFailure('the last control gave %s' % strokes(page)[2:])
    check_no_errors(page)


# What a first-time visitor sees before the gesture: the picture, the title, what to do.
FIRST_SCREEN = """
    const shown = (id) => { const e = document.getElementById(id); return !!e && e.getClientRects().length > 0; };
    const preview = document.getElementById('preview');
    const link = document.getElementById('project-link');
    return {preview: shown('preview') && preview.complete && preview.naturalWidth === 320 &&
                     preview.getBoundingClientRect().width >= 200,
            title: document.querySelector('h1').innerText,
            prompt: shown('start-prompt') && document.getElementById('start-prompt').innerText,
            keys: document.getElementById('keys').innerText,
            about: document.getElementById('about').innerText,
            link: link && link.href,
            play: shown('play') && shown('play-mark') && document.getElementById('play').contains(preview),
            hidden: ['text-screen', 'screen-box'].filter(shown)};"""

# A window listener hears a keydown after the page's own: whether the page kept F1 from the
# browser (its help).
WATCH_F1 = """window.__f1Kept = [];
    addEventListener('keydown', (event) => { if (event.code === 'F1') __f1Kept.push(event.defaultPrevented); });"""


def first_screen_and_keys(page, site, tool):
    page.load(site.url)
    page.wait_for("window.introHook && introHook.state === 'waiting' && "
                  "document.getElementById('preview').complete", 'the page to load')
    first = page.js(FIRST_SCREEN)
    problems = []
    if not first['preview']:
        problems.append('the preview frame is not shown')
    if first['title'] != 'tornpaper' or not (first['prompt'] or '').startswith('Play starts the intro'):
        problems.append('title %r, prompt %r' % (first['title'], first['prompt']))
    for key in ('Escape', 'F1', 'Pause', 'Ctrl+M', 'Ctrl+S', 'Alt+Enter'):
        if key not in first['keys']:
            problems.append('the keys leave out %s' % key)
    for words in ('GNU', 'Lesser General Public License', 'AdPlug 2.', 'libbinio 1.', 'apt-get source'):
        if words not in first['about']:
            problems.append('the credits leave out %r' % words)
    if first['hidden']:
        problems.append('shown before the gesture: %s' % first['hidden'])
    if not first['play']:
        problems.append('no Play control on the preview')
    if first['link'] is not None:
        problems.append('a link to a project address nobody configured: %r' % first['link'])
    if problems:
        raise TestFailure('the first screen: ' + '; '.join(problems))
    # The first screen is a page: a click on its text starts nothing and the text can be
    # selected; the keys that scroll scroll it; Tab reaches Play, and Enter on it starts the
    # show (on a page loaded again, where the focus starts from the top).
    page.set_size(1280, 960)
    page.click('keys')
    selectable = page.js("return getComputedStyle(document.getElementById('about')).userSelect")
    if page.js('return introHook.state') != 'waiting' or selectable == 'none':
        raise TestFailure('a click on the text of the first screen: %s, its text selectable: %s'
                          % (page.js('return introHook.state'), selectable))
    page.load(site.url)
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load again')
    for key in ('PageDown', ' ', 'ArrowDown'):
        page.press(key)
        page.wait_for('scrollY > 0', '%r to scroll the first screen' % key)
        # Back to the top, again until the key's own smooth scroll has ended too.
        page.wait_for("(() => { scrollTo(0, 0); return scrollY === 0; })()", 'the first screen at its top')
    page.press('Tab')
    page.wait_for("document.activeElement === document.getElementById('play')", 'Tab to reach Play')
    page.js(WATCH_F1)
    page.press('Enter')
    page.wait_for("introHook.state === 'running'", 'Enter on Play to start the show')
    wait_for_frames(page, 20)
    # Pause halts show and music; a key for the show ends it and reaches the show.
    page.press('Pause')
    page.wait_for('introHook.paused && introHook.heldAtFrame !== null', 'Pause to halt the show')
    page.wait_for('introHook.musicPausedBlocks > 0', 'Pause to halt the music')
    held_at = page.js('return introHook.heldAtFrame')
    if frames_presented(page) != held_at + 1 or 'paused' not in page.js('return document.title'):
        raise TestFailure('paused at frame %d, %d presented, title %r'
                          % (held_at, frames_presented(page), page.js('return document.title')))
    page.press('x')
    page.wait_for('!introHook.paused && introHook.heldAtFrame === null', 'a key to end the pause')
    wait_for_keys(page, 1)
    page.press('Pause')
    page.wait_for('introHook.heldAtFrame !== null', 'Pause to halt the show again')
    page.press('Pause')
    page.wait_for('introHook.heldAtFrame === null', 'Pause again to go on')
    # The music keys change the level of what plays, never the show.
    page.press('ArrowDown', 'ArrowDown', modifier='Control')
    page.wait_for('Math.abs(introHook.musicLevel - 0.8) < 1e-6', 'Ctrl+Down twice to 0.8')
    page.press('m', modifier='Control')
    page.wait_for('introHook.musicMuted && introHook.musicLevel === 0', 'Ctrl+M to mute')
    page.press('m', modifier='Control')
    page.press('ArrowUp', 'ArrowUp', 'ArrowUp', modifier='Control')
    page.wait_for('!introHook.musicMuted && introHook.musicLevel === 1', 'Ctrl+Up to the full level')
    if strokes(page) != [(ord('x'), 0)]:
        raise TestFailure('the page keys reached the show: %s' % strokes(page))
    check_frames_match(page, tool, held_at + 200, {held_at: 'the frame the pause halted on'})
    check_music_digest(page, tool)
    page.press('Escape')
    page.wait_for("introHook.state === 'ended'", 'the intro to end')
    page.press('F1')
    page.wait_for('__f1Kept.length > 0', 'F1 on the end screen')
    if not all(page.js('return __f1Kept')):
        raise TestFailure('F1 went on to the browser: %s' % page.js('return __f1Kept'))
    check_no_errors(page)


def indexed_png(path):
    """An 8-bit palette PNG's (width, height, palette as RGB bytes, palette indices a row after
    another), its rows unfiltered; TestFailure for any other kind of PNG."""
    import struct
    import zlib
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise TestFailure('%s is no PNG' % path)
    at, chunks, idat = 8, {}, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0]:
            raise TestFailure('%s: the CRC of %s is wrong' % (path, kind))
        if kind == b'IDAT':
            idat += body
        chunks.setdefault(kind, body)
        at += 12 + length
    width, height, depth, colour_type = struct.unpack('>IIBB', chunks[b'IHDR'][:10])
    if (depth, colour_type) != (8, 3) or b'PLTE' not in chunks:
        raise TestFailure('%s: bit depth %d, colour type %d, not an 8-bit palette' % (path, depth, colour_type))
    raw, rows, previous = zlib.decompress(idat), [], bytes(width)
    for y in range(height):
        kind, line = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            a, b, c = line[x - 1] if x else 0, previous[x], previous[x - 1] if x else 0
            p = a + b - c
            predictor = [0, a, b, (a + b) // 2,
                         a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else
                         b if abs(p - b) <= abs(p - c) else c][kind]
            line[x] = (line[x] + predictor) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, chunks[b'PLTE'], b''.join(rows)


def ctrl_s_saves_the_frame(page, site, tool, query=''):
    """Ctrl+S saves the frame on the screen, not the page: a download named as the desktop
    names its screenshots, an indexed PNG whose indices and palette are the capture tool's
    frame of that number (with ?calm too: the frame itself, not calm's picture)."""
    capture = os.environ['INTRO_CAPTURE']
    with tempfile.TemporaryDirectory(prefix='intro-downloads-') as downloads:
        page.cdp('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
        browser.start_intro(page, site.url + query)
        wait_for_frames(page, 100)
        page.press('s', modifier='Control')
        page.wait_for('introHook.savedFrames.length > 0', 'Ctrl+S to save the frame')
        name = page.js('return introHook.savedFrames[0]')
        saved = os.path.join(downloads, name)
        browser.wait_until(lambda: os.listdir(downloads) == [name], 'the download of %s' % name)
        frame = int(name[len('tornpaper-frame-'):-len('.png')])
        frames = os.path.join(downloads, 'frames')
        subprocess.run([capture, '--frames', str(frame + 1), '--png', frames, '--from', str(frame)],
                       check=True, capture_output=True, timeout=browser.DEADLINE_S)
        saved_png = indexed_png(saved)
        captured_png = indexed_png(os.path.join(frames, 'frame-%06d.png' % frame))
        for part, what in ((slice(0, 2), 'size'), (2, 'palette'), (3, 'indices')):
            if saved_png[part] != captured_png[part]:
                raise TestFailure('the saved frame %d: its %s is not the capture tool\'s' % (frame, what))
    if key_log(page) or page.js('return introHook.state') != 'running':
        raise TestFailure('Ctrl+S reached the show: %s' % key_log(page))
    check_no_errors(page)


def without_scripts(page, site, tool):
    """In a frame that may not run scripts (a sandbox without allow-scripts) the page says
    so; the host, of the same origin, reads what the frame shows."""
    with in_a_sandbox(page, site, 'allow-same-origin'):
        shown = page.wait_for(
            "(() => { const d = document.querySelector('iframe').contentDocument;"
            " return d && d.readyState === 'complete' && d.getElementById('preview') &&"
            " d.getElementById('preview').complete && d.body.innerText; })()",
            'the framed page to load')
    if 'Click, tap' in shown or 'runs as a script' not in shown:
        raise TestFailure('without scripts the page shows %r' % shown)
    if 'tornpaper' not in shown:
        raise TestFailure('without scripts the page shows no title: %r' % shown)


# --- Calm ---

def calm_runs(page, count):
    """The frames up to count as runs of calm on and off: [(first, end, on)]."""
    shown = page.js('return Array.from({length: arguments[0]}, (_, n) => introHook.calmDigest(n) !== "")',
                    count)
    runs = []
    for n, on in enumerate(shown):
        if runs and runs[-1][2] == on:
            runs[-1] = (runs[-1][0], n + 1, on)
        else:
            runs.append((n, n + 1, on))
    return runs


def calm_matches_headless(page, site, tool):
    """?calm: every frame from the first, through a visit to the hidden show (whose opening
    changes most of the screen at once), is the picture calm gives on the headless PC, while
    the frames themselves and the song stay the headless PC's. Ctrl+K turns calm off (the
    frames drawn as they are) and on again, afresh from that frame as on the desktop, and
    never reaches the show."""
    browser.start_intro(page, site.url + '?calm')
    if page.js('return introHook.calm') is not True:
        raise TestFailure('?calm left calm off')
    hidden_from, hidden_to = visit_hidden_show(page, 100, 100)
    back = hidden_to + 1
    wait_for_frames(page, back + 30)
    page.press('k', modifier='Control')
    page.wait_for('introHook.calm === false', 'Ctrl+K to turn calm off')
    page.wait_for("document.getElementById('scaling-note').innerText === 'calm off'",
                  'a note over the picture to say calm is off')
    wait_for_frames(page, frames_presented(page) + 30)
    page.press('k', modifier='Control')
    page.wait_for('introHook.calm === true', 'Ctrl+K to turn calm on again')
    page.wait_for("document.getElementById('scaling-note').innerText.startsWith('calm on')",
                  'a note over the picture to say calm is on')
    end = frames_presented(page) + 60
    wait_for_frames(page, end)
    if strokes(page) != [F1_STROKE, ESCAPE_STROKE]:
        raise TestFailure('the show took %s, not F1 and Escape alone' % strokes(page))
    runs = calm_runs(page, end)
    if len(runs) != 3 or [on for _, _, on in runs] != [True, False, True] or runs[0][1] < back + 30:
        raise TestFailure('calm on and off by frames: %s (Ctrl+K after frame %d, twice)' % (runs, back + 30))
    samples = {0: 'the first frame', hidden_from: 'the first hidden frame',
               hidden_from + 50: 'the hidden show', back: 'the first frame back in the main show'}
    check_frames_match(page, tool, runs[0][1], samples, calm_from=0)
    check_frames_match(page, tool, end, {runs[2][0]: 'calm on again'}, calm_from=runs[2][0])
    check_frames_match(page, tool, end, {runs[1][0]: 'calm off'})
    check_music_digest(page, tool)
    check_no_errors(page)


# The newest frame's own colours and calm's picture of it, as base64 of their RGBA bytes.
NEWEST_PICTURES = """const frame = introHook.newestFrame();
    const text = (bytes) => { let s = '';
        for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        return btoa(s); };
    const colours = new Uint32Array(frame.palette.buffer, frame.palette.byteOffset, 256);
    const own = new Uint32Array(frame.indices.length);
    for (let i = 0; i < own.length; ++i) own[i] = colours[frame.indices[i]];
    return {own: text(new Uint8Array(own.buffer)), calm: frame.calm && text(frame.calm)};"""

# The 2D canvas's pixels (a whole multiple of the frame) that differ from calm's picture, at
# the middle of each frame pixel's block.
CANVAS_2D_DIFFERS = """const calm = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const [sx, sy] = [canvas.width / 320, canvas.height / 200];
    let differ = 0;
    for (let y = 0; y < 200; ++y) for (let x = 0; x < 320; ++x) {
        const at = 4 * ((Math.floor(y * sy + sy / 2)) * canvas.width + Math.floor(x * sx + sx / 2));
        for (let k = 0; k < 3; ++k) if (pixels[at + k] !== calm[4 * (y * 320 + x) + k]) { ++differ; break; }
    }
    return differ;"""


def fnv1a(data):
    digest = 0xcbf29ce484222325
    for byte in data:
        digest = ((digest ^ byte) * 0x100000001b3) & 0xffffffffffffffff
    return '%016x' % digest


def rgb_png(path, rgba, width=320, height=200):
    """Writes RGBA bytes as an 8-bit RGB PNG."""
    import struct
    import zlib
    rows = b''.join(b'\0' + bytes(rgba[4 * (y * width + x) + k] for x in range(width) for k in range(3))
                    for y in range(height))
    chunk = lambda kind, body: (struct.pack('>I', len(body)) + kind + body +
                                struct.pack('>I', zlib.crc32(kind + body)))
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def calm_is_drawn(page, site, tool):
    """With calm on, a frame of the hidden show (where calm holds back the dots' swings over
    the plasma) is drawn as calm's picture of it, whose digest is the headless PC's, and not
    as its own colours: WebGL2 checked in a screenshot by the sharp rule where the driver
    takes one, the 2D canvas read back at every frame pixel."""
    for renderer in ('gpu', 'canvas'):
        browser.start_intro(page, site.url + '?calm&renderer=' + renderer)
        wait_for_frames(page, 30)
        page.press('F1')
        wait_for_keys(page, 1)
        wait_for_frames(page, key_log(page)[0]['frame'] + 150)
        page.press('Pause')
        page.wait_for('introHook.paused && introHook.heldAtFrame !== null', 'the show to pause')
        frame = page.js('return introHook.heldAtFrame')
        pictures = page.js(NEWEST_PICTURES)
        if not pictures['calm']:
            raise TestFailure('%s: frame %d came without calm' % (renderer, frame))
        calm = base64.b64decode(pictures['calm'])
        expected = reference_digests(tool, key_log(page), [frame], calm_from=0)[frame]
        if fnv1a(calm) != expected:
            raise TestFailure('%s: calm\'s picture of frame %d is not the headless PC\'s' % (renderer, frame))
        own = base64.b64decode(pictures['own'])
        held_back = sum(calm[i:i + 3] != own[i:i + 3] for i in range(0, len(own), 4))
        if held_back == 0:
            raise TestFailure('frame %d: calm held no pixel back (the check shows nothing)' % frame)
        drawing = page.js('return introHook.drawing')
        if drawing == '2d':
            held_frame(page)
            differ = page.js(CANVAS_2D_DIFFERS, pictures['calm'])
            page.js('introHook.holdCanvas = false')
            if differ:
                raise TestFailure('the 2D canvas shows %d pixels of frame %d otherwise than calm' % (differ, frame))
        elif page.can_screenshot:
            # The pause keeps the timeline up over the picture's foot: the screenshot is of the
            # picture alone.
            page.js("document.getElementById('timeline').hidden = true")
            with tempfile.TemporaryDirectory(prefix='intro-calm-') as work:
                def calm_picture(_, work):
                    path = os.path.join(work, 'calm.png')
                    rgb_png(path, calm)
                    return path
                _, report = compare_held_frame(page, 'calm, %s' % renderer, 'sharp', work, calm_picture)
                if report:
                    raise TestFailure('WebGL2 draws frame %d otherwise than calm: %s' % (frame, report))
        print('%s (%s): frame %d, %d of its pixels held back by calm' % (renderer, drawing, frame, held_back))
    check_no_errors(page)


# Calm as the first screen shows it: [introHook.calm, the Calm box ticked, its words].
CALM_SHOWN = """return [introHook.calm, document.getElementById('calm').checked,
                        document.getElementById('calm-choice').innerText]"""


def calm_on_loading(page, url):
    """Loads the page at url: whether calm is on, checked that the Calm box says the same and
    what calm does."""
    page.load(url)
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
    on, ticked, words = page.js(CALM_SHOWN)
    if on != ticked:
        raise TestFailure('%s: calm is %s, its box %s' % (url, on, ticked))
    if 'flashes' not in words or 'reduced motion' not in words or 'Ctrl+K' not in words:
        raise TestFailure('the Calm box does not say what calm does: %r' % words)
    return on


def check_the_show_in_calm(page, on):
    """The show started from the first screen: its first frame calm's picture, or not."""
    page.click('play')
    wait_for_frames(page, 1)
    if (page.js('return introHook.calmDigest(0)') != '') != on:
        raise TestFailure('the show began with calm %s' % ('off' if on else 'on'))


def calm_choice(page, site, tool):
    """Calm is off for a browser that asks nothing; ?calm turns it on for that visit alone,
    ?calm=off off; the first screen's Calm box and Ctrl+K choose it, and the choice is
    remembered across a reload; with no choice made calm follows the browser's wish for
    reduced motion as it changes (where the driver can change it)."""
    plain, calm_url = site.url, site.url + '?calm'
    problems = []
    expect = lambda url, wanted, when: problems.append('%s %s' % (url, when)) \
        if calm_on_loading(page, url) != wanted else None
    expect(plain, False, 'at first')
    expect(calm_url, True, '')
    expect(plain, False, 'after ?calm: the address was remembered')
    if problems:
        raise TestFailure('calm wrong at: %s' % problems)
    if page.engine == 'chromium':
        # The browser's wish, changed while the page is open: followed while nothing is chosen.
        page.cdp('Emulation.setEmulatedMedia', {'features': [{'name': 'prefers-reduced-motion', 'value': 'reduce'}]})
        page.wait_for('introHook.calm === true', 'calm to follow the wish for reduced motion')
        page.cdp('Emulation.setEmulatedMedia', {'features': [{'name': 'prefers-reduced-motion', 'value': ''}]})
        page.wait_for('introHook.calm === false', 'calm to follow the browser again')
    page.click('calm')
    page.wait_for('introHook.calm === true', 'the Calm box to turn calm on')
    expect(plain, True, 'after the Calm box: not remembered')
    expect(site.url + '?calm=off', False, 'over the choice remembered')
    expect(plain, True, 'after ?calm=off: the address was remembered')
    check_the_show_in_calm(page, True)
    page.press('k', modifier='Control')
    page.wait_for('introHook.calm === false', 'Ctrl+K to turn calm off')
    expect(plain, False, 'after Ctrl+K: not remembered')
    if page.engine == 'chromium':
        page.cdp('Emulation.setEmulatedMedia', {'features': [{'name': 'prefers-reduced-motion', 'value': 'reduce'}]})
        expect(plain, False, 'with reduced motion asked: the choice made gave way')
    if problems:
        raise TestFailure('calm wrong at: %s' % problems)
    check_no_errors(page)


def calm_by_reduced_motion(page, site, tool):
    """Where the browser asks for reduced motion (its own setting), calm is on from the first
    visit and the show starts in it; a choice made against it is remembered."""
    if not calm_on_loading(page, site.url):
        raise TestFailure('a browser that asks for reduced motion has calm off')
    check_the_show_in_calm(page, True)
    page.press('k', modifier='Control')
    page.wait_for('introHook.calm === false', 'Ctrl+K to turn calm off')
    if calm_on_loading(page, site.url):
        raise TestFailure('calm turned off by Ctrl+K came back on with the reload')
    check_no_errors(page)


# --- Moments -------------------------------------------------------------------------------------

# The music checked after each seek, from the seek's sample on.
MUSIC_AFTER_SEEK_S = 5
# Frames whose digests are checked after each seek.
FRAMES_AFTER_SEEK = 30


def moment_reference(parts):
    """A moment written as frames ("Af+hBf+Cf") as a straight run reaches it: the keys (F1 read
    after presented frame A, Escape after the hidden show's frame B) and the presented frame."""
    keys, first = [], 0
    for i, part in enumerate(parts):
        if i > 0:
            stroke = F1_STROKE if i % 2 == 1 else ESCAPE_STROKE
            keys.append({'frame': first - 1, 'ascii': stroke[0], 'scan': stroke[1]})
        first += part + 1
    return keys, first - 1


def frames_text(parts):
    return '+'.join(('h' if i % 2 else '') + '%df' % part for i, part in enumerate(parts))


# (the moment as the address gives it, its parts in frames): frame k of a part begins
# k x 359200 / 25175000 s after its first.
SEEK_MOMENTS = [
    ('1f', [1]),
    ('0', [0]),
    ('1024f', [1024]),              # the first change of effect
    ('7168f', [7168]),              # the last slot
    ('8192f', [8192]),              # the schedule from its start again
    ('3:09.82', [13303]),           # the song's loop point, 3456 ticks in
    ('3000f+h200f', [3000, 200]),   # inside a visit to the hidden show
    ('3000f+h200f+50f', [3000, 200, 50]),  # after it
    ('10:00', [42051]),
]


def check_seek(page, tool, text, parts, sound='chip'):
    """The page has gone to the moment: its frames and its music (in that sound) from there on
    are a straight run's."""
    keys, frame = moment_reference(parts)
    page.wait_for('introHook.seekFrame === %d && introHook.musicDigestFrom !== null' % frame,
                  'the seek to %s (frame %d) with its music' % (text, frame),
                  browser.DEADLINE_S * 3)  # the music's snapshots may still be on their way
    wait_for_frames(page, frame + FRAMES_AFTER_SEEK)
    wanted = range(frame, frame + FRAMES_AFTER_SEEK)
    shown = page.js('return arguments[0].map((n) => introHook.frameDigest(n))', list(wanted))
    expected = reference_digests(tool, keys, wanted)
    wrong = [n for n, digest in zip(wanted, shown) if digest != expected.get(n)]
    if wrong:
        raise TestFailure('%s: frames %s differ from a straight run (page %s, headless %s)'
                          % (text, wrong[:5], shown[wrong[0] - frame], expected.get(wrong[0])))
    page.wait_for('introHook.musicDigest !== null', "%s: the music's %d s" % (text, MUSIC_AFTER_SEEK_S),
                  browser.DEADLINE_S + MUSIC_AFTER_SEEK_S * SLOWEST_FRAMES_PER_S)
    played, began = page.js('return [introHook.musicDigest, introHook.musicDigestFrom]')
    # (A straight run to 10:00 renders ten minutes of music: some seconds, a minute or more on
    # a loaded machine.)
    output = subprocess.run([tool, '--music', str(MUSIC_AFTER_SEEK_S * CHIP_RATE_HZ), sound,
                             str(frame)], check=True, capture_output=True, text=True,
                            timeout=browser.DEADLINE_S * 5).stdout.split()
    if (began, played) != (int(output[2]), output[3]):
        raise TestFailure('%s: the music from sample %s is %s, a straight run\'s from sample %s '
                          'is %s' % (text, began, played, output[2], output[3]))
    print('%s: frame %d, music from sample %d as a straight run' % (text, frame, began))


def open_at_moment(page, url, text):
    """Loads the page at the moment in its address and starts it there."""
    page.load(url + '#t=' + text)
    page.wait_for("window.introHook && introHook.state === 'waiting' && introHook.startMoment",
                  'the page to read its moment')
    page.js('introHook.musicDigestSeconds = %d' % MUSIC_AFTER_SEEK_S)
    page.click('play')


def seek_matches_straight_run(page, site, tool):
    first_text, first_parts = SEEK_MOMENTS[0]
    open_at_moment(page, site.url, first_text)
    check_seek(page, tool, first_text, first_parts)
    for text, parts in SEEK_MOMENTS[1:]:
        page.js("location.hash = '#t=' + arguments[0]", text)
        check_seek(page, tool, text, parts)
    if key_log(page):
        raise TestFailure('a seek reached the show: %s' % key_log(page))
    print('the music\'s snapshots: %s' % page.js('return introHook.seeker'))
    print('each seek until its music was in place, ms: %s'
          % ', '.join('%.0f' % ms for ms in page.js('return introHook.seekMs')))
    check_no_errors(page)


def seek_in_card_sound(page, site, tool):
    """The card's filters, which follow the song from its start, are where a straight run has
    them after a seek too."""
    open_at_moment(page, site.url + '?sound=card', '3:09.82')
    check_seek(page, tool, '3:09.82', [13303], 'card')
    check_no_errors(page)


def held_on(page, tool, frame, what):
    """The paused page shows presented frame `frame`, the headless PC's."""
    page.wait_for('introHook.paused && introHook.heldAtFrame === %d' % frame, what)
    shown = page.js('return introHook.frameDigest(arguments[0])', frame)
    expected = reference_digests(tool, [], [frame])[frame]
    if shown != expected:
        raise TestFailure('%s: frame %d is %s, not the straight run\'s %s' % (what, frame, shown, expected))


def frame_steps_while_paused(page, site, tool):
    browser.start_intro(page, site.url)
    wait_for_frames(page, 300)
    page.press('ArrowRight', modifier='Shift')
    page.wait_for('introHook.paused && introHook.heldAtFrame !== null', 'Shift+Right to pause and step')
    k = page.js('return introHook.heldAtFrame')
    held_on(page, tool, k, 'the frame stepped to')
    page.press('ArrowLeft', modifier='Shift')
    held_on(page, tool, k - 1, 'Shift+Left')
    page.press('ArrowRight', 'ArrowRight', modifier='Shift')
    held_on(page, tool, k + 1, 'Shift+Right twice')
    title = page.js('return document.title')
    moment = page.js('return introHook.momentNow()')
    if 'paused at ' + moment not in title:
        raise TestFailure('paused at frame %d (%s), the title says %r' % (k + 1, moment, title))
    page.press('ArrowRight', modifier='Control')
    held_on(page, tool, k + 1 + 351, 'Ctrl+Right')
    page.press('PageDown', modifier='Shift')
    held_on(page, tool, 1024, 'Shift+PageDown')
    page.press('PageUp', modifier='Shift')
    held_on(page, tool, 0, 'Shift+PageUp')
    if key_log(page):
        raise TestFailure('the seek keys reached the show: %s' % key_log(page))
    page.press('Pause')
    page.wait_for('!introHook.paused && introHook.framesPresented() > 30', 'the show to go on')
    check_no_errors(page)


def copied_link_opens_the_moment(page, site, tool):
    page.load(site.url + '#t=1:23.5')
    page.wait_for("window.introHook && introHook.state === 'waiting' && introHook.startMoment",
                  'the page to read its moment')
    page.click('play')
    page.wait_for('introHook.seekFrame !== null && introHook.framesPresented() > introHook.seekFrame + 20',
                  'the show at 1:23.5')
    shown = "document.getElementById('timeline').classList.contains('shown')"
    page.wait_for('!' + shown, 'the timeline to hide while the pointer rests')
    page.js("document.getElementById('screen').dispatchEvent(new PointerEvent('pointermove',"
            " {pointerType: 'mouse', bubbles: true}))")
    page.wait_for(shown, 'the timeline to come when the pointer moves')
    page.wait_for('!' + shown, 'the timeline to hide again')
    page.press('Pause')
    page.wait_for('introHook.paused && introHook.heldAtFrame !== null && ' + shown,
                  'the timeline while paused')
    # Dragging: the bar's value under the pointer, as its input events give it.
    page.js("const bar = document.getElementById('timeline-bar'); bar.value = 20000;"
            "bar.dispatchEvent(new Event('input'))")
    page.wait_for('introHook.heldAtFrame === 20000', 'the timeline to take the show to frame 20000')
    frame = page.js('return introHook.heldAtFrame')
    digest = page.js('return introHook.frameDigest(arguments[0])', frame)
    page.click('copy-link')
    page.wait_for('introHook.copiedLink !== null', 'Copy link')
    link = page.js('return introHook.copiedLink')
    if not re.fullmatch(re.escape(site.url) + r'#t=[0-9.]+', link):
        raise TestFailure('the link to frame %d is %r' % (frame, link))
    page.load('about:blank')
    page.load(link)
    page.wait_for("window.introHook && introHook.state === 'waiting' && introHook.startMoment",
                  'the link to load')
    page.click('play')
    page.wait_for('introHook.framesPresented() > %d' % frame, 'the link to show frame %d' % frame)
    opened = page.js('return [introHook.seekFrame, introHook.frameDigest(arguments[0])]', frame)
    if opened != [frame, digest]:
        raise TestFailure('%s opened at frame %s with digest %s, not frame %d with %s'
                          % (link, opened[0], opened[1], frame, digest))
    check_no_errors(page)


# Moments the show cannot go to, and a word of what the first screen says of each.
BAD_MOMENTS = [('abc', 'not a moment'), ('-5', 'negative'), ('h12', 'hidden show'),
               ('1:75', 'not a moment'), ('45:00', 'past')]


def bad_moment_first_screen(page, site, tool):
    # (One page, its address changed: the first screen reads each new moment.)
    for text, said in BAD_MOMENTS:
        page.load(site.url + '#t=' + text)
        page.wait_for("window.introHook && introHook.startMoment && introHook.startMoment.text === %r"
                      % text, 'the page to read #t=%s' % text)
        note = page.text('start-moment')
        if said not in note or 'Play starts the show at its beginning' not in note:
            raise TestFailure('#t=%s: the first screen says %r' % (text, note))
    page.click('play')
    wait_for_frames(page, 10)
    check_frames_match(page, tool, 10)
    if page.js('return introHook.seeks') != 0:
        raise TestFailure('a bad moment made a seek')
    page.load('about:blank')
    page.load(site.url + '#t=83.5%2Bh12%2B5')
    page.wait_for("window.introHook && introHook.startMoment", 'the page to read a good moment')
    if 'Play starts the show at 1:23.498+h12+4.994' not in page.text('start-moment'):
        raise TestFailure('a good moment: %r' % page.text('start-moment'))
    check_no_errors(page)


# Scripts that run before the page's own, for the cases that take something from the browser.
PAGE_SCRIPTS = {
    'no_audio': 'delete window.AudioContext; delete window.webkitAudioContext;'
                'delete window.AudioWorkletNode;',
    'audio_never_starts': 'AudioContext.prototype.resume = () => new Promise(() => {});',
    'picture_at_4_3_in_2d': browser.NO_WEBGL2,
    'ctrl_s_without_compression': 'delete window.CompressionStream;',
    'scan_lines_in_2d': browser.NO_WEBGL2,
}

ALL = browser.ENGINES
# case: (test, the engines it runs in, what the browser is started with)
CASES = {
    'show_matches_headless': (show_matches_headless, ALL, {}),
    'escape_ends_show': (escape_ends_show, ALL, {}),
    'card_sound': (card_sound, ALL, {}),
    'no_audio': (no_audio, ALL, {}),
    'audio_never_starts': (no_audio, ALL, {}),
    'picture_at_4_3': (picture_at_4_3, ALL, {}),
    'picture_at_4_3_in_2d': (picture_at_4_3, ALL, {}),
    'renderer_choice': (renderer_choice, ALL, {}),
    'canvas_matches_the_rule': (canvas_matches_the_rule, ALL, {}),
    'scan_lines': (scan_lines, ALL, {}),
    'scan_lines_in_2d': (scan_lines_in_2d, ALL, {}),
    'keys_reach_the_pc': (keys_reach_the_pc, ALL, {}),
    'keys_by_layout': (keys_by_layout, ALL, {}),
    'broken_site': (broken_site, ALL, {}),
    'hidden_tab': (hidden_tab, ALL, {}),
    'offline': (offline, ALL, {}),
    'in_a_frame': (in_a_frame, ALL, {}),
    'sandboxed_frame': (sandboxed_frame, ALL, {}),
    'old_tab_keeps_its_build': (old_tab_keeps_its_build, ALL, {}),
    'first_screen_and_keys': (first_screen_and_keys, ALL, {}),
    'seek_matches_straight_run': (seek_matches_straight_run, ALL, {}),
    'seek_in_card_sound': (seek_in_card_sound, ALL, {}),
    'frame_steps_while_paused': (frame_steps_while_paused, ALL, {}),
    'copied_link_opens_the_moment': (copied_link_opens_the_moment, ALL, {}),
    'bad_moment_first_screen': (bad_moment_first_screen, ALL, {}),
    'without_scripts': (without_scripts, ALL, {}),
    'calm_matches_headless': (calm_matches_headless, ALL, {}),
    'calm_is_drawn': (calm_is_drawn, ALL, {}),
    'calm_choice': (calm_choice, ALL, {}),
    'calm_by_reduced_motion': (calm_by_reduced_motion, ALL, {'reduced_motion': True}),
    # Downloads go to a folder of the test's through the DevTools protocol.
    'ctrl_s_saves_the_frame': (ctrl_s_saves_the_frame, ('chromium',), {}),
    'ctrl_s_without_compression': (ctrl_s_saves_the_frame, ('chromium',), {}),
    'ctrl_s_in_calm': (functools.partial(ctrl_s_saves_the_frame, query='?calm'), ('chromium',), {}),
    # Mobile emulation and touch events are Chromium's (DevTools protocol).
    'touch_controls': (touch_controls, ('chromium',), {'mobile': {'deviceMetrics': PHONE_LANDSCAPE}}),
}


class Site:
    def __init__(self, directory, server):
        self.directory = directory
        self.server = server

    @property
    def url(self):
        return self.server.url


def run(engine, case, site_dir, tool):
    test, engines, options = CASES[case]
    if engine not in engines:
        raise TestFailure('%s does not run in %s' % (case, engine))
    with browser.served(site_dir, PAGE_SCRIPTS.get(case, '')) as server, \
            browser.browser(engine, **options) as page:
        test(page, Site(site_dir, server), tool)


if __name__ == '__main__':
    if sys.argv[1:] == ['--list']:
        for case, (_, engines, _) in CASES.items():
            for engine in engines:
                print('%s.%s' % (engine, case))
        sys.exit(0)
    engine, case, site_dir, tool = sys.argv[1:5]
    # A failure that WebKit's own audio crash explains (the browser said its web process
    # crashed, and the kernel logged where) is said as such, and the case runs once more; any
    # other failure, or that crash twice, fails the test.
    for attempt in (1, 2):
        since = browser.uptime_s()
        crashes_before = len(browser.webkit_crashes)
        try:
            run(engine, case, site_dir, tool)
            break
        except Exception as failure:  # a TestFailure, or the driver's word on a page gone
            crashed = len(browser.webkit_crashes) > crashes_before
            known = browser.webkit_audio_crash(crashed, browser.kernel_log() if crashed else None,
                                               since)
            if attempt == 2 or not known:
                if not isinstance(failure, TestFailure):
                    raise
                print('FAIL: %s' % failure)
                sys.exit(1)
            print('WebKit crashed (its AudioWorklet thread, in WebKit itself; the kernel: %s), '
                  'which the case failed on (%s): running it once more' % (known, failure))
    print('ok: %s.%s' % (engine, case))
