"""Measures the web page in each browser engine the tests use, and prints in one run:

  - the site's total size, file by file (goal: under 1 MB uncompressed);
  - per engine, over a few fresh page loads: the time from the start gesture to the first
    frame on the canvas (goal: under 50 ms in headless Chromium), and what it is made of;
  - per engine, the frames the show presents over 10 s of the page's clock, against
    10 x 70.086 (goal: within 1), and what those 10 s cost: the main thread's time in the
    show's code and in drawing (every engine), the main thread's whole busy time (Chromium,
    from its DevTools metrics), and the processor time of the whole browser;
  - in Chromium, the page drawn with WebGL2, on the 2D canvas of a browser without WebGL2 and
    not drawn at all (the show's own cost), each over 10 s: the main thread's busy share
    (goal: WebGL2's at most half the 2D canvas's) and the bytes handed on a drawn frame.

    /usr/bin/python3 bench/web/measure_page.py build-web/site [--drawing] [ENGINE...]
    or: cmake --build build --target measure_web
--drawing measures only the last.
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


def first_frame(page, url):
    browser.start_intro(page, url)
    page.wait_for('introHook.firstFrameMs !== null', 'the first frame')
    return page.js('return [introHook.firstFrameMs, introHook.startedMs, introHook.audioOpenMs, '
                   'introHook.mode13hMs]')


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


def driver_pid(page):
    """The process that started the browser: chromedriver, WebKitWebDriver or node."""
    if page.engine == 'firefox':
        return page.process.pid
    return page.driver.service.process.pid


def chromium_main_thread_seconds(page):
    metrics = page.cdp('Performance.getMetrics')['metrics']
    return next(m['value'] for m in metrics if m['name'] == 'TaskDuration')


# Frames presented and the page's own busy times while its clock moves SPAN_MS on.
OVER_SPAN = """
    const span = arguments[0];
    const t0 = performance.now(), f0 = introHook.framesPresented();
    const show0 = introHook.showBusyMs, draw0 = introHook.drawBusyMs;
    return new Promise((done) => (function check() {
        const t = performance.now();
        if (t - t0 >= span) {
            done([introHook.framesPresented() - f0, t - t0, introHook.showBusyMs - show0,
                  introHook.drawBusyMs - draw0]);
        } else {
            setTimeout(check, Math.min(50, span - (t - t0)));
        }
    })());"""


def measure_engine(engine, url):
    print('%s:' % engine)
    spans = {'gesture to the first frame': [], '  gesture to audio open': [],
             '  audio open to mode 13h': [], '  mode 13h to the frame on the canvas': []}
    for _ in range(LOADS):
        with browser.browser(engine) as page:
            first_ms, started_ms, audio_ms, mode_ms = first_frame(page, url)
        for name, ms in zip(spans, (first_ms - started_ms, audio_ms - started_ms,
                                    mode_ms - audio_ms, first_ms - mode_ms)):
            spans[name].append(ms)
    print('  %d fresh loads:' % LOADS)
    for name, values in spans.items():
        print('    %-40s median %6.1f ms, worst %6.1f ms'
              % (name + ':', statistics.median(values), max(values)))

    with browser.browser(engine) as page:
        first_frame(page, url)
        if engine == 'chromium':
            page.cdp('Performance.enable')
            main_before = chromium_main_thread_seconds(page)
        pids = descendants(driver_pid(page))
        cpu_before = processor_seconds(pids)
        frames, elapsed_ms, show_ms, draw_ms = page.js(OVER_SPAN, SPAN_MS)
        cpu = processor_seconds(pids) - cpu_before
        if engine == 'chromium':
            main_busy = chromium_main_thread_seconds(page) - main_before
    elapsed = elapsed_ms / 1000
    expected = elapsed * REFRESH_HZ
    print('  frames over %.3f s: %d, against %.2f at 70.086 Hz (off by %.2f)'
          % (elapsed, frames, expected, frames - expected))
    print("  the main thread in the show's code %.2f s (%.1f %%), drawing %.2f s (%.1f %%)"
          % (show_ms / 1000, show_ms / elapsed_ms * 100, draw_ms / 1000, draw_ms / elapsed_ms * 100))
    if engine == 'chromium':
        print('  the main thread busy in all: %.2f s (%.1f %%)' % (main_busy, 100 * main_busy / elapsed))
    print('  the whole browser used %.2f s of processor time (%.1f %% of one core)'
          % (cpu, 100 * cpu / elapsed))


# Counts what the page hands on to draw, by wrapping the calls that take the pixels: the
# frame posted to the drawing worker, WebGL2's uploads on the page's thread, putImageData.
COUNT_HANDED = """
    window.__handed = 0;
    const count = (proto, name, bytes_of) => {
        if (!proto) return;
        const real = proto[name];
        proto[name] = function (...args) {
            window.__handed += bytes_of(args);
            return real.apply(this, args);
        };
    };
    count(window.Worker && Worker.prototype, 'postMessage',
          (a) => (a[0] && a[0].indices ? a[0].indices.byteLength + a[0].palette.byteLength : 0));
    count(window.WebGL2RenderingContext && WebGL2RenderingContext.prototype, 'texSubImage2D',
          (a) => (a[8] && a[8].byteLength) || 0);
    count(CanvasRenderingContext2D.prototype, 'putImageData', (a) => a[0].data.byteLength);
"""
# The canvas keeps its first frame: nothing more is drawn.
HOLD_CANVAS = """
    window.addEventListener('load', () => (function hold() {
        if (window.introHook) introHook.holdCanvas = true;
        else setTimeout(hold, 10);
    })());
"""


def drawing_span(site_dir, page_script):
    """Over SPAN_MS of a running show in Chromium: what draws, frames, the main thread's busy
    seconds, the whole browser's processor seconds, seconds, bytes handed a drawn frame."""
    with browser.served(site_dir, COUNT_HANDED + page_script) as server, \
            browser.browser('chromium') as page:
        first_frame(page, server.url)
        drawing = page.js('return introHook.drawing')
        page.cdp('Performance.enable')
        main_before = chromium_main_thread_seconds(page)
        pids = descendants(driver_pid(page))
        cpu_before = processor_seconds(pids)
        handed_before = page.js('return [__handed, introHook.drawnFrames]')
        frames, elapsed_ms, _, _ = page.js(OVER_SPAN, SPAN_MS)
        cpu = processor_seconds(pids) - cpu_before
        main_busy = chromium_main_thread_seconds(page) - main_before
        handed_after = page.js('return [__handed, introHook.drawnFrames]')
    drawn = handed_after[1] - handed_before[1]
    per_frame = (handed_after[0] - handed_before[0]) / drawn if drawn else 0
    return drawing, frames, main_busy, cpu, elapsed_ms / 1000, per_frame


def compare_drawing(site_dir):
    print('chromium, WebGL2 against the 2D canvas (%d s each):' % (SPAN_MS // 1000))
    busy = {}
    for name, page_script in (('webgl2', ''), ('2d', browser.NO_WEBGL2), ('nothing', HOLD_CANVAS)):
        drawing, frames, main_busy, cpu, elapsed, per_frame = drawing_span(site_dir, page_script)
        if name != 'nothing' and drawing != name:
            print('  the page drew with %s, not %s' % (drawing, name))
        busy[name] = main_busy / elapsed
        print('  drawn with %-7s %d frames over %.3f s; main thread busy %.1f %%; the whole '
              'browser %.1f %% of one core; %.0f bytes handed a drawn frame'
              % (name + ':', frames, elapsed, 100 * busy[name], 100 * cpu / elapsed, per_frame))
    print("  WebGL2's main thread busy share against the 2D canvas's: %.2f (goal: at most 0.5); "
          'the drawing alone, above the show undrawn: %.2f'
          % (busy['webgl2'] / busy['2d'],
             (busy['webgl2'] - busy['nothing']) / max(1e-9, busy['2d'] - busy['nothing'])))


def main():
    site_dir = sys.argv[1]
    only_drawing = '--drawing' in sys.argv[2:]
    engines = [a for a in sys.argv[2:] if a != '--drawing'] or browser.ENGINES
    if only_drawing:
        compare_drawing(site_dir)
        return
    total, sizes = site_size(site_dir)
    print('site: %d bytes (%.1f KB) in %d files' % (total, total / 1024, len(sizes)))
    for name, size in sizes.items():
        print('  %-20s %8d' % (name, size))
    with browser.served(site_dir) as server:
        for engine in engines:
            measure_engine(engine, server.url)
    if 'chromium' in engines:
        compare_drawing(site_dir)


if __name__ == '__main__':
    main()
