"""Measures the web page in headless Chromium and prints, in one run:

  - the site's total size, file by file (goal: under 1 MB uncompressed);
  - the time from navigation to the first frame on the canvas after the start gesture, over
    a few fresh page loads (goal: under 200 ms), and from the gesture alone;
  - the frames the show presents over 10 s of the page's clock, against 10 x 70.086
    (goal: within 1).

    /usr/bin/python3 bench/web/measure_page.py build-web/site
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
import browser  # noqa: E402

REFRESH_HZ = 25175000 / (800 * 449)
LOADS = 5
SPAN_MS = 10000


def site_size(site_dir):
    sizes = {name: os.path.getsize(os.path.join(site_dir, name)) for name in sorted(os.listdir(site_dir))}
    return sum(sizes.values()), sizes


def first_frame(driver, url):
    browser.start_intro(driver, url)
    browser.wait_for(driver, 'introHook.firstFrameMs !== null', 'the first frame')
    return driver.execute_script('return [introHook.firstFrameMs, introHook.startedMs]')


def frames_over_span(driver):
    """Frames presented while the page's clock moves SPAN_MS on, counted by the page."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const span = arguments[0];
        const t0 = performance.now(), f0 = introHook.framesPresented();
        (function check() {
            const t = performance.now();
            if (t - t0 >= span) done([introHook.framesPresented() - f0, t - t0]);
            else setTimeout(check, Math.min(50, span - (t - t0)));
        })();
    """, SPAN_MS)


def main():
    site_dir = sys.argv[1]
    total, sizes = site_size(site_dir)
    print('site: %d bytes (%.1f KB) in %d files' % (total, total / 1024, len(sizes)))
    for name, size in sizes.items():
        print('  %-20s %8d' % (name, size))

    navigation, gesture = [], []
    with browser.served(site_dir) as url:
        for _ in range(LOADS):
            with browser.chromium() as driver:
                first_ms, started_ms = first_frame(driver, url)
                navigation.append(first_ms)
                gesture.append(first_ms - started_ms)
        print('first frame after the start gesture, %d fresh loads:' % LOADS)
        print('  from navigation: median %.1f ms, worst %.1f ms' % (statistics.median(navigation), max(navigation)))
        print('  from the gesture: median %.1f ms, worst %.1f ms' % (statistics.median(gesture), max(gesture)))

        with browser.chromium() as driver:
            driver.set_script_timeout(SPAN_MS / 1000 + browser.DEADLINE_S)
            first_frame(driver, url)
            frames, elapsed_ms = frames_over_span(driver)
        expected = elapsed_ms / 1000 * REFRESH_HZ
        print('frames over %.3f s: %d, against %.2f at 70.086 Hz (off by %.2f)'
              % (elapsed_ms / 1000, frames, expected, frames - expected))


if __name__ == '__main__':
    main()
