"""The intro's web page in headless Chromium.

    page_test.py CASE SITE_DIR REFERENCE_TOOL

show_matches_headless  the start gesture starts the show; frames from three slots of the
                       schedule and from the hidden show (F1, then Escape) have the digests the
                       headless PC gives the frames of the same number
escape_ends_show       the song is heard (non-silent samples); Escape ends the show, the page
                       shows the three console lines and can run the intro again
no_audio               a browser without Web Audio shows exactly the one line of a PC without
                       the card, and nothing else happens
"""

import subprocess
import sys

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
    wait_for_frames(driver, max(samples) + 1)
    page = {n: driver.execute_script('return introHook.frameDigest(arguments[0])', n)
            for n in samples}
    expected = reference_digests(tool, keys, sorted(samples))
    wrong = ['frame %d (%s): page %s, headless %s' % (n, what, page[n], expected.get(n))
             for n, what in sorted(samples.items()) if page[n] != expected.get(n)]
    if wrong:
        fail('frames differ from the headless PC:\n  ' + '\n  '.join(wrong))
    check_no_console_errors(driver)


def escape_ends_show(driver, url, tool):
    browser.start_intro(driver, url)
    wait_for_frames(driver, 1)
    browser.wait_for(driver, 'introHook.audioPeak > %d' % AUDIBLE_PEAK, 'the song to be heard')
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


CASES = {'show_matches_headless': show_matches_headless, 'escape_ends_show': escape_ends_show,
         'no_audio': no_audio}

if __name__ == '__main__':
    case, site_dir, tool = sys.argv[1:4]
    with browser.served(site_dir) as url, browser.chromium(remove_audio=case == 'no_audio') as driver:
        CASES[case](driver, url, tool)
    print('ok: ' + case)
