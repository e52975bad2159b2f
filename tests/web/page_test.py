"""The intro's web page in headless Chromium.

    page_test.py CASE SITE_DIR REFERENCE_TOOL [CAPTURE_TOOL SCREENSHOT_PROBE]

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
                       of the screen, in the canvas's own device pixels (WebGL2); a double
                       click and Alt+Enter toggle full screen, and Escape in full screen ends
                       the show
picture_at_4_3_in_2d   the same in a browser without WebGL2, whose 2D canvas holds a whole
                       multiple of 320 x 200
canvas_matches_the_rule  at two page sizes, the screenshot of the page holding a frame is our
                       reference of the sharp rule computed from the capture tool's PNG of that
                       frame, within 1 a channel, black around the picture (WebGL2)
keys_reach_the_pc      typed characters, Space and an extended key reach the keyboard buffer
                       as the PC's strokes; Ctrl-C ends the show as Escape does
missing_module         a site without the intro's module says so on the page and starts nothing
"""

import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import browser

CONSOLE_LINES = ('Adlib detected and used.\n'
                 'HSC-Playroutines by Marlow/VTQ - Kelvo Soft\n'
                 'C implementation by R-Wick/QZ\n')
NO_CARD_LINE = 'Adlib not detected, exiting...'
SLOT_FRAMES = 1024
# Well above the few units of rounding noise a silent chip would give.
AUDIBLE_PEAK = 1000
# The audio thread digests the song's first second, at the chip's rate of 49716 Hz.
MUSIC_DIGEST_FRAMES = 49716
# A browser without WebGL2.
NO_WEBGL2 = ('for (const canvas of [HTMLCanvasElement, OffscreenCanvas]) {'
             '  const get_context = canvas.prototype.getContext;'
             '  canvas.prototype.getContext = function (type, options) {'
             "    return type === 'webgl2' ? null : get_context.call(this, type, options); };"
             '}'
             'window.__no_webgl2 = true;')
# Scripts that run before the page's own, for the cases that take something from the browser.
PAGE_SCRIPTS = {
    'no_audio': 'delete window.AudioContext; delete window.webkitAudioContext;'
                'delete window.AudioWorkletNode;',
    'audio_never_starts': 'AudioContext.prototype.resume = () => new Promise(() => {});',
    'picture_at_4_3_in_2d': NO_WEBGL2,
}


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def press(driver, key):
    ActionChains(driver).send_keys(key).perform()


def frames_presented(driver):
    return driver.execute_script('return introHook.framesPresented()')


def wait_for_frames(driver, count):
    browser.wait_for(driver, 'introHook.framesPresented() >= %d' % count, '%d frames' % count)


def key_log(driver):
    return driver.execute_script('return introHook.keyLog')


def wait_for_keys(driver, count):
    browser.wait_for(driver, 'introHook.keyLog.length >= %d' % count, '%d keys taken' % count)


def check_no_console_errors(driver):
    errors = browser.console_errors(driver)
    if errors:
        fail('console errors: %s' % errors)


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


def show_matches_headless(driver, url, tool):
    browser.start_intro(driver, url)
    wait_for_frames(driver, 300)
    press(driver, Keys.F1)
    wait_for_keys(driver, 1)
    hidden_from = key_log(driver)[0]['frame'] + 1
    wait_for_frames(driver, hidden_from + 150)
    press(driver, Keys.ESCAPE)
    wait_for_keys(driver, 2)
    keys = key_log(driver)
    if [(k['ascii'], k['scan']) for k in keys] != [(0, 59), (27, 1)]:
        fail('the page took other strokes than F1 and Escape: %s' % keys)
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
    # Every frame up to the last sample is compared; the samples name the places that matter.
    count = max(samples) + 1
    wait_for_frames(driver, count)
    page = driver.execute_script(
        'return Array.from({length: arguments[0]}, (_, n) => introHook.frameDigest(n))', count)
    expected = reference_digests(tool, keys, range(count))
    wrong = ['frame %d (%s): page %s, headless %s'
             % (n, samples.get(n, 'between the samples'), page[n], expected.get(n))
             for n in range(count) if page[n] != expected.get(n)]
    if wrong:
        fail('%d frames differ from the headless PC:\n  ' % len(wrong) + '\n  '.join(wrong[:20]))
    check_no_console_errors(driver)


def escape_ends_show(driver, url, tool):
    browser.start_intro(driver, url)
    wait_for_frames(driver, 1)
    browser.wait_for(driver, 'introHook.audioPeak > %d' % AUDIBLE_PEAK, 'the song to be heard')
    browser.wait_for(driver, 'introHook.musicDigest !== null', "the song's first second")
    played = driver.execute_script('return introHook.musicDigest')
    output = subprocess.run([tool, '--music', str(MUSIC_DIGEST_FRAMES)], check=True,
                            capture_output=True, text=True, timeout=browser.DEADLINE_S).stdout
    expected = output.split()[2]
    if played != expected:
        fail("the song's first second differs from the desktop player's: %s, not %s"
             % (played, expected))
    press(driver, Keys.ESCAPE)
    browser.wait_for(driver, "introHook.state === 'ended'", 'the intro to end')
    text = driver.execute_script("return document.getElementById('console').textContent")
    if text != CONSOLE_LINES:
        fail('the console shows %r' % text)
    if driver.find_element('id', 'screen-box').is_displayed():
        fail('the canvas is still shown after text mode')
    again = driver.find_element('id', 'run-again')
    if not again.is_displayed():
        fail('no way to run the intro again')
    again.click()
    browser.wait_for(driver, "introHook.state === 'running' && introHook.framesPresented() > 0",
                     'the second run to present frames')
    check_no_console_errors(driver)


def no_audio(driver, url, tool):
    browser.start_intro(driver, url)
    browser.wait_for(driver, "introHook.state === 'ended'", 'the intro to end')
    shown = driver.find_element('tag name', 'body').text
    if shown != NO_CARD_LINE:
        fail('the page shows %r' % shown)
    if frames_presented(driver) != 0:
        fail('frames were presented without a card')


PICTURE_GEOMETRY = """
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {page_w: innerWidth, page_h: innerHeight, left: box.left, top: box.top,
            w: box.width, h: box.height, store_w: introHook.canvasSize()[0],
            store_h: introHook.canvasSize()[1], ratio: devicePixelRatio};"""


def check_picture_fills_4_3(driver):
    """The canvas is the largest centred 4:3 box of the page, holding its device pixels
    (WebGL2) or a whole multiple of 320 x 200 (2D canvas); the page fits its store at each
    display refresh, so this waits for one."""
    webgl2 = driver.execute_script('return introHook.drawing') == 'webgl2'
    def fitted():
        g = driver.execute_script(PICTURE_GEOMETRY)
        w, h = min(g['page_w'], g['page_h'] * 4 / 3), min(g['page_h'], g['page_w'] * 3 / 4)
        store = (320 * int(w * g['ratio'] // 320), 200 * int(h * g['ratio'] // 200))
        if webgl2:  # the browser puts the box on whole device pixels
            store = (g['store_w'], g['store_h'])
            if abs(g['store_w'] - w * g['ratio']) > 1 or abs(g['store_h'] - h * g['ratio']) > 1:
                store = (round(w * g['ratio']), round(h * g['ratio']))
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
    try:
        browser.WebDriverWait(driver, browser.DEADLINE_S, poll_frequency=0.05).until(
            lambda d: not fitted())
    except browser.TimeoutException:
        fail('; '.join(fitted()))


def picture_at_4_3(driver, url, tool):
    driver.set_window_size(1000, 700)  # wider than 4:3
    browser.start_intro(driver, url)
    expected = '2d' if driver.execute_script('return window.__no_webgl2 === true') else 'webgl2'
    drawing = driver.execute_script('return introHook.drawing')
    if drawing != expected:
        fail('the page draws with %s, not %s' % (drawing, expected))
    wait_for_frames(driver, 1)
    browser.wait_for(driver, 'introHook.drawnFrames > 0', 'a frame on the canvas')
    check_picture_fills_4_3(driver)
    driver.set_window_size(500, 900)  # taller than 4:3
    check_picture_fills_4_3(driver)
    ActionChains(driver).double_click(driver.find_element('id', 'screen')).perform()
    browser.wait_for(driver, 'document.fullscreenElement !== null', 'full screen')
    check_picture_fills_4_3(driver)
    ActionChains(driver).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
    browser.wait_for(driver, 'document.fullscreenElement === null', 'the end of full screen')
    if key_log(driver):
        fail('the full-screen keys reached the PC: %s' % key_log(driver))
    # Escape in full screen belongs to the show: it ends it, and text mode leaves full screen.
    ActionChains(driver).double_click(driver.find_element('id', 'screen')).perform()
    browser.wait_for(driver, 'document.fullscreenElement !== null', 'full screen again')
    press(driver, Keys.ESCAPE)
    browser.wait_for(driver, "introHook.state === 'ended' && document.fullscreenElement === null",
                     'Escape to end the show and full screen')
    check_no_console_errors(driver)


def held_frame(driver):
    """Holds the canvas at the last frame given to it; returns that frame's number once it is
    drawn (the drawing may run in a worker of the page's)."""
    driver.execute_script('introHook.holdCanvas = true')
    return browser.wait_for(driver, """(() => {
        const drawn = introHook.drawnFrame;
        return drawn >= 0 && drawn === introHook.frameGiven ? drawn : false; })()""",
                            'the held frame to be drawn')


def screenshot(driver, path):
    with open(path, 'wb') as out:
        out.write(base64.b64decode(
            driver.execute_cdp_cmd('Page.captureScreenshot', {'format': 'png'})['data']))


def canvas_matches_the_rule(driver, url, tool):
    capture, probe = EXTRA_TOOLS
    browser.start_intro(driver, url)
    if driver.execute_script('return introHook.drawing') != 'webgl2':
        fail('the page does not draw with WebGL2')
    wait_for_frames(driver, 300)  # the scroller, the plasma and a ball chain on screen
    work = tempfile.mkdtemp(prefix='intro-canvas-')
    try:
        for page_w, page_h in ((1000, 700), (600, 900)):  # wider than 4:3, then taller
            driver.set_window_size(page_w, page_h)
            check_picture_fills_4_3(driver)
            frame = held_frame(driver)
            g = driver.execute_script(PICTURE_GEOMETRY)
            shot = os.path.join(work, 'page-%dx%d.png' % (page_w, page_h))
            frames = os.path.join(work, 'frames')
            subprocess.run([capture, '--frames', str(frame + 1), '--png', frames, '--from',
                            str(frame)], check=True, capture_output=True, timeout=browser.DEADLINE_S)
            png = os.path.join(frames, 'frame-%06d.png' % frame)
            # The largest 4:3 rectangle of the canvas's device pixels, centred, where the
            # browser put the canvas.
            sw, sh = g['store_w'], g['store_h']
            w, h = (sh * 4 // 3, sh) if sw * 3 >= sh * 4 else (sw, sw * 3 // 4)
            x = round(g['left'] * g['ratio']) + (sw - w) // 2
            y = round(g['top'] * g['ratio']) + (sh - h) // 2
            # The frame drawn reaches the screen with the browser's next pictures: screenshots
            # are taken until one shows it (the deadline only bounds a hang).
            give_up_at = time.monotonic() + browser.DEADLINE_S
            while True:
                screenshot(driver, shot)
                result = subprocess.run(
                    [probe, shot, png, 'sharp', str(x), str(y), str(w), str(h)],
                    capture_output=True, text=True, timeout=browser.DEADLINE_S)
                report = (result.stdout + result.stderr).strip()
                if result.returncode == 0 or time.monotonic() > give_up_at:
                    break
            if result.returncode != 0:
                fail('page %dx%d, frame %d: %s' % (page_w, page_h, frame, report))
            print('page %dx%d, frame %d: %s' % (page_w, page_h, frame, report))
            driver.execute_script('introHook.holdCanvas = false')
    finally:
        shutil.rmtree(work, ignore_errors=True)
    check_no_console_errors(driver)


def keys_reach_the_pc(driver, url, tool):
    browser.start_intro(driver, url)
    wait_for_frames(driver, 1)
    press(driver, 'x Q')
    press(driver, Keys.ARROW_UP)
    wait_for_keys(driver, 4)
    strokes = [(k['ascii'], k['scan']) for k in key_log(driver)]
    if strokes != [(ord('x'), 0), (32, 0x39), (ord('Q'), 0), (0, 0x48)]:
        fail('the strokes were %s' % strokes)
    if driver.execute_script('return introHook.state') != 'running':
        fail('a key other than Escape ended the show')
    ActionChains(driver).key_down(Keys.CONTROL).send_keys('c').key_up(Keys.CONTROL).perform()
    browser.wait_for(driver, "introHook.state === 'ended'", 'Ctrl-C to end the intro')
    text = driver.execute_script("return document.getElementById('console').textContent")
    if text != CONSOLE_LINES:
        fail('the console shows %r' % text)
    check_no_console_errors(driver)


def missing_module(driver, url, tool):
    driver.get(url)
    browser.wait_for(driver, "window.introHook && introHook.state === 'failed'", 'the page to give up')
    driver.find_element('tag name', 'body').click()
    shown = driver.find_element('tag name', 'body').text
    if not shown.startswith('The intro could not be loaded: intro.wasm'):
        fail('the page shows %r' % shown)
    if frames_presented(driver) != 0:
        fail('frames were presented without the module')


CASES = {'show_matches_headless': show_matches_headless, 'escape_ends_show': escape_ends_show,
         'no_audio': no_audio, 'audio_never_starts': no_audio, 'picture_at_4_3': picture_at_4_3,
         'picture_at_4_3_in_2d': picture_at_4_3, 'canvas_matches_the_rule': canvas_matches_the_rule,
         'keys_reach_the_pc': keys_reach_the_pc, 'missing_module': missing_module}


def run(case, site_dir, tool):
    with browser.served(site_dir) as url, browser.chromium(PAGE_SCRIPTS.get(case)) as driver:
        CASES[case](driver, url, tool)


EXTRA_TOOLS = ()

if __name__ == '__main__':
    case, site_dir, tool = sys.argv[1:4]
    EXTRA_TOOLS = tuple(sys.argv[4:])
    if case == 'missing_module':
        with tempfile.TemporaryDirectory() as broken_site:
            shutil.copytree(site_dir, broken_site, dirs_exist_ok=True)
            os.remove(os.path.join(broken_site, 'intro.wasm'))
            run(case, broken_site, tool)
    else:
        run(case, site_dir, tool)
    print('ok: ' + case)
