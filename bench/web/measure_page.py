"""Measures the web page in headless Chromium and prints, in one run:

  - the site's total size, file by file (goal: under 1 MB uncompressed);
  - the time from navigation to the first frame on the canvas after the start gesture, over
    a few fresh page loads (goal: under 200 ms), and from the gesture alone;
  - the frames the show presents over 10 s of the page's clock, against 10 x 70.086
    (goal: within 1), and what those 10 s cost: the page's main thread busy time, and the
    processor time of the whole browser (every Chromium process, audio thread included);
    once drawn with WebGL2 and once on the 2D canvas of a browser without it (goal: WebGL2's
    main thread busy at most half the 2D canvas's), with the bytes each hands to the browser's
    drawing a frame (WebGL2's texture uploads, the 2D canvas's putImageData).

    /usr/bin/python3 bench/web/measure_page.py build-web/site [--drawing]
    or: cmake --build build --target measure_web
--drawing measures only the last: WebGL2 against the 2D canvas.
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
    return driver.execute_script(
        'return [introHook.firstFrameMs, performance.getEntriesByType("navigation")[0].loadEventEnd, '
        'introHook.startedMs, introHook.audioOpenMs, introHook.mode13hMs]')


def descendants(pid):
    """Every process below pid, from /proc."""
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as stat:
                    fields = stat.read().rsplit(')', 1)[1].split()
            except OSError:
                continue
            children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def processor_seconds(pids):
    ticks = 0
    for pid in pids:
        try:
            with open('/proc/%d/stat' % pid) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return ticks / os.sysconf('SC_CLK_TCK')


def main_thread_seconds(driver):
    metrics = driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']
    return next(m['value'] for m in metrics if m['name'] == 'TaskDuration')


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


# Counts what the page hands to the browser's drawing, by wrapping the calls that take pixels.
COUNT_UPLOADS = """
    window.__uploaded = {bytes: 0, frames: 0};
    const count = (proto, name, bytes_of) => {
        const real = proto[name];
        proto[name] = function (...args) {
            window.__uploaded.bytes += bytes_of(args);
            return real.apply(this, args);
        };
    };
    count(WebGL2RenderingContext.prototype, 'texSubImage2D',
          (a) => (a[8] && a[8].byteLength) || 0);
    count(CanvasRenderingContext2D.prototype, 'putImageData', (a) => a[0].data.byteLength);
    count(Worker.prototype, 'postMessage',
          (a) => (a[0] && a[0].indices ? a[0].indices.byteLength + a[0].palette.byteLength : 0));
"""
# The canvas keeps its first frame: the page draws nothing more.
HOLD_CANVAS = """
    window.addEventListener('load', () => {
        (function hold() {
            if (window.introHook) introHook.holdCanvas = true;
            else setTimeout(hold, 10);
        })();
    });
"""
NO_WEBGL2 = ('for (const canvas of [HTMLCanvasElement, OffscreenCanvas]) {'
             '  const get_context = canvas.prototype.getContext;'
             '  canvas.prototype.getContext = function (type, options) {'
             "    return type === 'webgl2' ? null : get_context.call(this, type, options); };"
             '}')


def measure_span(url, page_script):
    """Frames, main thread busy seconds, browser processor seconds, seconds, what draws and
    the bytes it was handed a drawn frame, over SPAN_MS of a running show."""
    with browser.chromium(COUNT_UPLOADS + (page_script or '')) as driver:
        driver.set_script_timeout(SPAN_MS / 1000 + browser.DEADLINE_S)
        first_frame(driver, url)
        drawing = driver.execute_script('return introHook.drawing')
        driver.execute_cdp_cmd('Performance.enable', {})
        browser_pids = descendants(driver.service.process.pid)
        main_before, cpu_before = main_thread_seconds(driver), processor_seconds(browser_pids)
        uploads_before = driver.execute_script('return [__uploaded.bytes, introHook.drawnFrames]')
        frames, elapsed_ms = frames_over_span(driver)
        main_busy = main_thread_seconds(driver) - main_before
        cpu = processor_seconds(browser_pids) - cpu_before
        uploads_after = driver.execute_script('return [__uploaded.bytes, introHook.drawnFrames]')
    drawn = uploads_after[1] - uploads_before[1]
    per_frame = (uploads_after[0] - uploads_before[0]) / drawn if drawn else 0
    return frames, main_busy, cpu, elapsed_ms / 1000, drawing, per_frame


def main():
    site_dir = sys.argv[1]
    if '--drawing' in sys.argv[2:]:
        with browser.served(site_dir) as url:
            compare_drawing(url)
        return
    total, sizes = site_size(site_dir)
    print('site: %d bytes (%.1f KB) in %d files' % (total, total / 1024, len(sizes)))
    for name, size in sizes.items():
        print('  %-20s %8d' % (name, size))

    spans = {'from navigation': [], '  navigation to the page loaded': [],
             '  loaded to the gesture (WebDriver\'s click)': [], 'from the gesture': [],
             '  gesture to audio open': [], '  audio open to mode 13h': [],
             '  mode 13h to the frame on the canvas': []}
    with browser.served(site_dir) as url:
        for _ in range(LOADS):
            with browser.chromium() as driver:
                first_ms, loaded_ms, started_ms, audio_ms, mode_ms = first_frame(driver, url)
            for name, ms in zip(spans, (first_ms, loaded_ms, started_ms - loaded_ms,
                                        first_ms - started_ms, audio_ms - started_ms,
                                        mode_ms - audio_ms, first_ms - mode_ms)):
                spans[name].append(ms)
        print('first frame after the start gesture, %d fresh loads:' % LOADS)
        for name, values in spans.items():
            print('  %-44s median %6.1f ms, worst %6.1f ms' % (name + ':', statistics.median(values), max(values)))

        compare_drawing(url)


def compare_drawing(url):
    """The show drawn with WebGL2, on the 2D canvas, and not drawn at all (the canvas held at
    its first frame: the show's own cost), each in a fresh browser."""
    busy = {}
    for name, page_script in (('webgl2', None), ('2d', NO_WEBGL2), ('nothing', HOLD_CANVAS)):
        frames, main_busy, cpu, elapsed, drawing, per_frame = measure_span(url, page_script)
        if name != 'nothing' and drawing != name:
            print('the page drew with %s, not %s' % (drawing, name))
        expected = elapsed * REFRESH_HZ
        busy[name] = main_busy / elapsed
        print('drawn with %s: frames over %.3f s: %d, against %.2f at 70.086 Hz (off by %.2f)'
              % (name, elapsed, frames, expected, frames - expected))
        print("  the page's main thread busy %.2f s (%.1f %%); the whole browser used %.2f s "
              "of processor time (%.1f %% of one core); %.0f bytes handed over a drawn frame"
              % (main_busy, 100 * main_busy / elapsed, cpu, 100 * cpu / elapsed, per_frame))
    print("the page's main thread with WebGL2 against the 2D canvas: %.2f of its busy time "
          '(goal: at most 0.5); the drawing alone, above the show undrawn: %.2f'
          % (busy['webgl2'] / busy['2d'],
             (busy['webgl2'] - busy['nothing']) / max(1e-9, busy['2d'] - busy['nothing'])))


if __name__ == '__main__':
    main()
