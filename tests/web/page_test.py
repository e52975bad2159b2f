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
no_audio               a browser without Web Audio shows exactly the one line of a PC without
                       the card, and nothing else happens
audio_never_starts     so does a browser whose audio output never starts running
picture_at_4_3         the picture fills the largest 4:3 area of a wide page, of a tall one and
                       of the screen, drawn with WebGL2 in the canvas's own device pixels (a
                       2D canvas holds a whole multiple of 320 x 200); a double click and
                       Alt+Enter toggle full screen, and Escape in full screen ends the show
picture_at_4_3_in_2d   the same in a browser without WebGL2, whose 2D canvas holds a whole
                       multiple of 320 x 200
canvas_matches_the_rule  at two page sizes, the screenshot of the page holding a frame is our
                       reference of the sharp rule computed from the capture tool's PNG of that
                       frame, within 1 a channel, black around the picture (WebGL2; the tools
                       come as INTRO_CAPTURE and INTRO_SCREENSHOT_PROBE)
scan_lines             ?scaling=vga on a 1600 x 1400 page at device pixel ratio 2 (2400 device
                       rows of picture): the screenshot of a held frame is our reference of the
                       VGA monitor's scan lines, with two lines a frame row on the paper; Ctrl+L
                       goes back to the sharp rule (WebGL2)
keys_reach_the_pc      typed characters, Space and an extended key reach the keyboard buffer
                       as the PC's strokes; Ctrl-C ends the show as Escape does
broken_site            each file of the site missing or damaged: the page says the intro could
                       not be loaded, closes its audio and starts nothing
hidden_tab             a hidden page halts show and music together; shown again, the frames go
                       on with the same numbers and digests, and the song only had silence put in
offline                the page can be installed (its manifest, icon and preview load); once
                       visited, it opens and plays with the server gone; a new build on the
                       server replaces the kept one on the next visit, never mixed
in_a_frame             the page inside another site's iframe starts on a click and takes keys
touch_controls         on a phone (mobile emulation, real touch events): the controls appear on a
                       touch, stay off the picture, and open the hidden show, leave it, turn the
                       music off and on and end the show, as the keys do; turning the phone
                       refits the picture
"""

import base64
import os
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


def reference_digests(tool, keys, frames):
    keys_arg = ','.join('%d:%d:%d' % (k['frame'], k['ascii'], k['scan']) for k in keys) or '-'
    frames_arg = ','.join(str(f) for f in frames)
    output = subprocess.run([tool, keys_arg, frames_arg], check=True, capture_output=True,
                            text=True, timeout=browser.DEADLINE_S).stdout
    digests = {}
    for line in output.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0] == 'frame':
            digests[int(fields[1])] = fields[2]
    return digests


def check_frames_match(page, tool, count, samples=None):
    """Every frame up to `count` has the headless PC's digest for the keys the page took;
    samples name the places that matter in the message."""
    wait_for_frames(page, count)
    shown = page.js('return Array.from({length: arguments[0]}, (_, n) => introHook.frameDigest(n))',
                    count)
    expected = reference_digests(tool, key_log(page), range(count))
    samples = samples or {}
    wrong = ['frame %d (%s): page %s, headless %s'
             % (n, samples.get(n, 'between the samples'), shown[n], expected.get(n))
             for n in range(count) if shown[n] != expected.get(n)]
    if wrong:
        raise TestFailure('%d frames differ from the headless PC:\n  ' % len(wrong) +
                          '\n  '.join(wrong[:20]))


def check_music_digest(page, tool, seconds=1):
    page.wait_for('introHook.musicDigest !== null', "the song's first %d s" % seconds)
    played = page.js('return introHook.musicDigest')
    frames = seconds * CHIP_RATE_HZ
    output = subprocess.run([tool, '--music', str(frames)], check=True, capture_output=True,
                            text=True, timeout=browser.DEADLINE_S).stdout
    expected = output.split()[2]
    if played != expected:
        raise TestFailure("the song's first %d s differ from the desktop player's: %s, not %s"
                          % (seconds, played, expected))


def check_console_lines(page):
    text = page.js("return document.getElementById('console').textContent")
    if text != CONSOLE_LINES:
        raise TestFailure('the console shows %r' % text)


# --- The cases ---------------------------------------------------------------------------------

def show_matches_headless(page, site, tool):
    browser.start_intro(page, site.url)
    wait_for_frames(page, 300)
    page.press('F1')
    wait_for_keys(page, 1)
    hidden_from = key_log(page)[0]['frame'] + 1
    wait_for_frames(page, hidden_from + 150)
    page.press('Escape')
    wait_for_keys(page, 2)
    keys = key_log(page)
    if strokes(page) != [F1_STROKE, ESCAPE_STROKE]:
        raise TestFailure('the page took other strokes than F1 and Escape: %s' % keys)
    hidden_to = keys[1]['frame']  # the hidden show's last frame; the main show goes on after it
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
    if page.displayed('screen-box'):
        raise TestFailure('the canvas is still shown after text mode')
    if not page.displayed('run-again'):
        raise TestFailure('no way to run the intro again')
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
    browser.start_intro(page, site.url)
    # WebGL2 wherever the browser offers it (Chromium's runs on SwiftShader here).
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


def captured_frame(work, frame):
    """The capture tool's PNG of frame `frame`."""
    frames = os.path.join(work, 'frames')
    subprocess.run([os.environ['INTRO_CAPTURE'], '--frames', str(frame + 1), '--png', frames,
                    '--from', str(frame)], check=True, capture_output=True,
                   timeout=browser.DEADLINE_S)
    return os.path.join(frames, 'frame-%06d.png' % frame)


def probe_screenshot(page, work, png, mode):
    """Screenshots of the page against screenshot_probe's reference of `mode` (sharp, vga) for
    the frame in `png`, until one matches; its report, or TestFailure with the last one."""
    g = page.js(PICTURE_GEOMETRY)
    # The largest 4:3 rectangle of the canvas's device pixels, centred, where the browser put
    # the canvas.
    sw, sh = g['store_w'], g['store_h']
    w, h = (sh * 4 // 3, sh) if sw * 3 >= sh * 4 else (sw, sw * 3 // 4)
    x = round(g['left'] * g['ratio']) + (sw - w) // 2
    y = round(g['top'] * g['ratio']) + (sh - h) // 2
    # The frame drawn reaches the screen with the browser's next pictures: screenshots are
    # taken until one shows it (the deadline only bounds a hang).
    shot = os.path.join(work, 'page-%dx%d.png' % (g['page_w'], g['page_h']))
    give_up_at = time.monotonic() + browser.DEADLINE_S
    while True:
        with open(shot, 'wb') as out:
            out.write(base64.b64decode(page.cdp('Page.captureScreenshot', {'format': 'png'})['data']))
        result = subprocess.run(
            [os.environ['INTRO_SCREENSHOT_PROBE'], shot, png, mode, str(x), str(y), str(w), str(h)],
            capture_output=True, text=True, timeout=browser.DEADLINE_S)
        report = (result.stdout + result.stderr).strip()
        if result.returncode == 0:
            return report
        if time.monotonic() > give_up_at:
            raise TestFailure('page %dx%d, %s: %s' % (g['page_w'], g['page_h'], mode, report))


def scan_lines(page, site, tool):
    browser.start_intro(page, site.url + '?scaling=vga')
    if page.js('return introHook.drawing') != 'webgl2':
        raise TestFailure('the page does not draw with WebGL2')
    if page.js('return introHook.scaling') != 'vga':
        raise TestFailure('?scaling=vga gives %s' % page.js('return introHook.scaling'))
    wait_for_frames(page, 300)
    check_picture_fills_4_3(page)
    work = tempfile.mkdtemp(prefix='intro-scan-lines-')
    try:
        frame = held_frame(page)
        png = captured_frame(work, frame)
        print('vga, frame %d: %s' % (frame, probe_screenshot(page, work, png, 'vga')))
        page.press('l', modifier='Control')
        page.wait_for("introHook.scaling === 'sharp'", 'Ctrl+L to take the scan lines away')
        print('Ctrl+L, sharp: %s' % probe_screenshot(page, work, png, 'sharp'))
        if key_log(page):
            raise TestFailure('Ctrl+L reached the PC: %s' % key_log(page))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    check_no_errors(page)


def canvas_matches_the_rule(page, site, tool):
    browser.start_intro(page, site.url)
    if page.js('return introHook.drawing') != 'webgl2':
        raise TestFailure('the page does not draw with WebGL2')
    wait_for_frames(page, 300)  # the scroller, the plasma and a ball chain on screen
    work = tempfile.mkdtemp(prefix='intro-canvas-')
    try:
        for page_w, page_h in ((1000, 700), (600, 900)):  # wider than 4:3, then taller
            page.set_size(page_w, page_h)
            check_picture_fills_4_3(page)
            frame = held_frame(page)
            png = captured_frame(work, frame)
            report = probe_screenshot(page, work, png, 'sharp')
            print('page %dx%d, frame %d: %s' % (page_w, page_h, frame, report))
            page.js('introHook.holdCanvas = false')
    finally:
        shutil.rmtree(work, ignore_errors=True)
    check_no_errors(page)


def keys_reach_the_pc(page, site, tool):
    browser.start_intro(page, site.url)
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


def check_audio_closed(page):
    states = page.js('return __audioContexts.map((context) => context.state)')
    if any(state != 'closed' for state in states):
        raise TestFailure('audio contexts left open: %s' % states)


# Each file the page needs, taken away or cut short (a broken upload, a proxy's error page).
DAMAGES = [('intro.js', 'missing'), ('intro.js', 'cut'), ('intro.wasm', 'missing'),
           ('intro.wasm', 'cut'), ('music.wasm', 'missing'), ('music.wasm', 'cut'),
           ('music-worklet.js', 'missing'), ('music-worklet.js', 'cut'), ('page.js', 'missing'),
           ('page.js', 'cut')]


def damage(site_dir, name, how):
    path = os.path.join(site_dir, name)
    if how == 'missing':
        os.remove(path)
    else:
        with open(path, 'rb') as whole:
            content = whole.read()
        with open(path, 'wb') as cut:
            cut.write(content[:len(content) // 2])


def broken_site(page, site, tool):
    problems = []
    for name, how in DAMAGES:
        with tempfile.TemporaryDirectory(prefix='intro-broken-site-') as broken:
            shutil.copytree(site.directory, broken, dirs_exist_ok=True)
            damage(broken, name, how)
            with browser.served(broken) as server:
                page.load(server.url)
                page.wait_for("document.readyState === 'complete'", 'the page to load')
                page.click()
                try:
                    page.wait_for("document.body.innerText.includes(%r)" % NOT_LOADED,
                                  "the page's message")
                except TestFailure:
                    problems.append('%s %s: the page shows %r' % (name, how, page.text()))
                    continue
                if page.js('return window.introHook ? introHook.framesPresented() : 0'):
                    problems.append('%s %s: frames were presented' % (name, how))
                try:
                    page.wait_for("__audioContexts.every((c) => c.state === 'closed')",
                                  'the audio to close')
                except TestFailure:
                    problems.append('%s %s: audio left open: %s' % (name, how, page.js(
                        'return __audioContexts.map((c) => c.state)')))
    if problems:
        raise TestFailure('\n  '.join(['a broken site:'] + problems))


def hidden_tab(page, site, tool):
    page.load(site.url)
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
    # The song's first seconds are digested past the pause, to show it only gained silence.
    page.js('introHook.musicDigestSeconds = 8')
    page.click()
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
            subprocess.run(['cmake', '-DSITE_DIR=' + copy, '-P',
                            os.path.join(browser.HERE, '..', '..', 'web', 'service_worker.cmake')],
                           check=True, timeout=browser.DEADLINE_S)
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
            page.click()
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
CONTROLS = ('touch-f1', 'touch-escape', 'touch-full-screen', 'touch-music')


def touch_at(page, x, y):
    for kind in ('touchStart', 'touchEnd'):
        page.cdp('Input.dispatchTouchEvent',
                 {'type': kind, 'touchPoints': [{'x': x, 'y': y}] if kind == 'touchStart' else []})


def reveal_controls(page):
    """A touch of the picture brings the controls up (they fade when left alone)."""
    picture = page.js("const r = document.getElementById('screen').getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2]")
    touch_at(page, *picture)
    page.wait_for("getComputedStyle(document.getElementById('touch-controls')).opacity === '1'",
                  'the controls to appear on a touch')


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
                   r.top < picture.bottom && r.bottom > picture.top);
        });""", list(CONTROLS))
    if overlaps:
        raise TestFailure('controls on the picture or too small for a finger: %s' % overlaps)


def touch_controls(page, site, tool):
    page.load(site.url)
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
    touch_at(page, 400, 200)
    page.wait_for("introHook.state === 'running' && introHook.drawnFrames > 0", 'a tap to start')
    reveal_controls(page)
    check_picture_fills_4_3(page)
    check_controls_off_the_picture(page)
    tap(page, 'touch-f1')
    wait_for_keys(page, 1)
    tap(page, 'touch-escape')
    wait_for_keys(page, 2)
    if strokes(page) != [F1_STROKE, ESCAPE_STROKE]:
        raise TestFailure('the controls gave the strokes %s' % strokes(page))
    tap(page, 'touch-music')
    page.wait_for('introHook.musicMuted === true', 'the music to go off')
    tap(page, 'touch-music')
    page.wait_for('introHook.musicMuted === false', 'the music to come back')
    page.cdp('Emulation.setDeviceMetricsOverride', {
        'width': PHONE_PORTRAIT['width'], 'height': PHONE_PORTRAIT['height'],
        'deviceScaleFactor': PHONE_PORTRAIT['pixelRatio'], 'mobile': True,
        'screenOrientation': {'type': 'portraitPrimary', 'angle': 0}})
    check_picture_fills_4_3(page)
    reveal_controls(page)
    check_controls_off_the_picture(page)
    tap(page, 'touch-full-screen')
    page.wait_for('document.fullscreenElement !== null', 'full screen')
    tap(page, 'touch-escape')
    page.wait_for("introHook.state === 'ended' && document.fullscreenElement === null",
                  'the end of the show')
    check_console_lines(page)
    if strokes(page)[2:] != [ESCAPE_STROKE]:
        raise TestFailure('the last control gave %s' % strokes(page)[2:])
    check_no_errors(page)


# Scripts that run before the page's own, for the cases that take something from the browser.
PAGE_SCRIPTS = {
    'no_audio': 'delete window.AudioContext; delete window.webkitAudioContext;'
                'delete window.AudioWorkletNode;',
    'audio_never_starts': 'AudioContext.prototype.resume = () => new Promise(() => {});',
    'picture_at_4_3_in_2d': browser.NO_WEBGL2,
}

ALL = browser.ENGINES
# case: (test, the engines it runs in, what the browser is started with)
CASES = {
    'show_matches_headless': (show_matches_headless, ALL, {}),
    'escape_ends_show': (escape_ends_show, ALL, {}),
    'no_audio': (no_audio, ALL, {}),
    'audio_never_starts': (no_audio, ALL, {}),
    'picture_at_4_3': (picture_at_4_3, ALL, {}),
    'picture_at_4_3_in_2d': (picture_at_4_3, ALL, {}),
    # The screenshot is taken through the DevTools protocol.
    'canvas_matches_the_rule': (canvas_matches_the_rule, ('chromium',), {}),
    # A screen of pixel ratio 2 (Chromium's device emulation), its screenshot through DevTools.
    'scan_lines': (scan_lines, ('chromium',),
                   {'mobile': {'deviceMetrics': {'width': 1600, 'height': 1400, 'pixelRatio': 2,
                                                 'touch': False}}}),
    'keys_reach_the_pc': (keys_reach_the_pc, ALL, {}),
    'broken_site': (broken_site, ALL, {}),
    'hidden_tab': (hidden_tab, ALL, {}),
    'offline': (offline, ALL, {}),
    'in_a_frame': (in_a_frame, ALL, {}),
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
    try:
        run(engine, case, site_dir, tool)
    except TestFailure as failure:
        print('FAIL: %s' % failure)
        sys.exit(1)
    print('ok: %s.%s' % (engine, case))
