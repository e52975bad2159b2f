"""Measures the web page in each browser engine the tests use, and prints in one run:

  - the site's total size, file by file (goal: under 1 MB uncompressed);
  - per engine, over a few fresh page loads: the time from the start gesture to the first
    frame on the canvas (goal: under 50 ms in headless Chromium), and what it is made of;
  - per engine, the frames the show presents over 10 s of the page's clock, against
    10 x 70.086 (goal: within 1), and what those 10 s cost: the main thread's time in the
    show's code and in drawing (every engine), the main thread's whole busy time (Chromium,
    from its DevTools metrics), and the processor time of the whole browser;
  - in each engine (Chromium's and WebKit's WebGL2 run on the processor here, SwiftShader
    and Mesa; Firefox headless has none), the page as it chooses (?renderer=auto), and why
    where that is the 2D canvas, drawn with WebGL2 (?renderer=gpu), on the 2D canvas
    (?renderer=canvas) and not drawn at all (the show's own cost), each over 10 s, three
    times: the processor time of the whole browser, every process of it (goal: auto's at
    most 1.5 x the 2D canvas's), the bytes handed on a drawn frame and (Chromium) the main
    thread's busy share. A ratio is printed only where what it divides by stands clear of
    the runs' spread.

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


def processor_seconds_each(pids):
    """{pid: processor seconds so far} for those of pids that still run."""
    seconds = {}
    for pid in pids:
        try:
            with open('/proc/%d/stat' % pid) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
            seconds[pid] = (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')  # utime, stime
        except OSError:
            pass
    return seconds


class BrowserClock:
    """The processor time of every process of a browser (all below the process that started
    it), those that start meanwhile included (one that ends meanwhile takes its time with it):
    started with the driver's pid, read() gives the seconds since."""

    def __init__(self, root):
        self.root = root
        self.start = processor_seconds_each(descendants(root))

    def read(self):
        now = processor_seconds_each(descendants(self.root))
        return sum(seconds - self.start.get(pid, 0) for pid, seconds in now.items())


def driver_pid(page):
    """The process that started the browser: chromedriver, WebKitWebDriver or node."""
    if page.engine == 'firefox':
        return page.process.pid
    if page.engine == 'webkit':
        return page.service.process.pid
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
        clock = BrowserClock(driver_pid(page))
        frames, elapsed_ms, show_ms, draw_ms = page.js(OVER_SPAN, SPAN_MS)
        cpu = clock.read()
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


REPEATS = 3
# What draws, by the address: as the page chooses, each forced, and nothing drawn.
DRAWINGS = (('auto', '', ''), ('gpu', '?renderer=gpu', ''), ('canvas', '?renderer=canvas', ''),
            ('nothing', '?renderer=canvas', HOLD_CANVAS))


# Why the 2D canvas draws, as the page says it beside Ctrl+L (empty where WebGL2 draws).
WHY_2D = "return document.getElementById('scan-lines-key').innerText.split('no scan lines here: ')[1] || ''"


def drawing_span(engine, server, address):
    """Over SPAN_MS of a running show: what draws (and why the 2D canvas), frames, the main
    thread's busy share (Chromium's DevTools metrics; 0 elsewhere), the whole browser's
    processor share, bytes handed a drawn frame."""
    with browser.browser(engine) as page:
        first_frame(page, server.url + address)
        drawing = page.js('return introHook.drawing')
        why = page.js(WHY_2D)
        main_clock = lambda: 0
        if engine == 'chromium':
            page.cdp('Performance.enable')
            main_clock = lambda: chromium_main_thread_seconds(page)
        main_before = main_clock()
        clock = BrowserClock(driver_pid(page))
        handed_before = page.js('return [__handed, introHook.drawnFrames]')
        frames, elapsed_ms, _, _ = page.js(OVER_SPAN, SPAN_MS)
        cpu = clock.read()
        main_busy = main_clock() - main_before
        handed_after = page.js('return [__handed, introHook.drawnFrames]')
    elapsed = elapsed_ms / 1000
    drawn = handed_after[1] - handed_before[1]
    per_frame = (handed_after[0] - handed_before[0]) / drawn if drawn else 0
    return drawing, frames, main_busy / elapsed, cpu / elapsed, per_frame, why


class Shares:
    """A share measured in several runs: its median, and the spread of the runs."""

    def __init__(self, values):
        self.median = statistics.median(values)
        self.spread = max(values) - min(values)

    def __str__(self):
        return '%.1f %% (runs within %.1f)' % (100 * self.median, 100 * self.spread)


def ratio(what, top, bottom, goal=''):
    """top / bottom, where bottom stands clear of the noise of both."""
    if bottom.median <= top.spread + bottom.spread:
        return '  %s: not measurable here, %.1f %% to divide by against a spread of %.1f' % (
            what, 100 * bottom.median, 100 * (top.spread + bottom.spread))
    return '  %s: %.2f%s' % (what, top.median / bottom.median, goal)


def difference(a, b):
    """a - b as Shares of its own (the spreads add)."""
    result = Shares([0])
    result.median = a.median - b.median
    result.spread = a.spread + b.spread
    return result


def compare_drawing(site_dir, engine):
    print('%s, each way drawn %d x %d s:' % (engine, REPEATS, SPAN_MS // 1000))
    cpu, busy = {}, {}
    for name, address, page_script in DRAWINGS:
        runs = []
        with browser.served(site_dir, COUNT_HANDED + page_script) as server:
            for _ in range(REPEATS):
                runs.append(drawing_span(engine, server, address))
        drawing = runs[0][0]
        cpu[name] = Shares([run[3] for run in runs])
        busy[name] = Shares([run[2] for run in runs])
        main_thread = '; main thread busy %s' % busy[name] if engine == 'chromium' else ''
        print('  %-8s drawn with %-6s %d frames; the whole browser %s of one core%s; %.0f bytes '
              'handed a drawn frame'
              % (name + ':', drawing, statistics.median(run[1] for run in runs), cpu[name],
                 main_thread, statistics.median(run[4] for run in runs)))
        if name == 'auto':
            for why in sorted(set(run[5] for run in runs if run[5])):
                print('            the 2D canvas, as the page says: %s' % why)
    print(ratio("the whole browser, auto against the 2D canvas", cpu['auto'], cpu['canvas'],
                ' (goal: at most 1.5)'))
    print(ratio('the whole browser, WebGL2 against the 2D canvas', cpu['gpu'], cpu['canvas']))
    if engine != 'chromium':
        return
    print(ratio("the main thread, WebGL2 against the 2D canvas", busy['gpu'], busy['canvas']))
    print(ratio("the drawing alone (above the show undrawn), WebGL2 against the 2D canvas",
                difference(busy['gpu'], busy['nothing']),
                difference(busy['canvas'], busy['nothing'])))


def main():
    site_dir = sys.argv[1]
    only_drawing = '--drawing' in sys.argv[2:]
    engines = [a for a in sys.argv[2:] if a != '--drawing'] or browser.ENGINES
    if only_drawing:
        for engine in engines:
            compare_drawing(site_dir, engine)
        return
    total, sizes = site_size(site_dir)
    print('site: %d bytes (%.1f KB) in %d files' % (total, total / 1024, len(sizes)))
    for name, size in sizes.items():
        print('  %-20s %8d' % (name, size))
    with browser.served(site_dir) as server:
        for engine in engines:
            measure_engine(engine, server.url)
    for engine in engines:
        compare_drawing(site_dir, engine)


if __name__ == '__main__':
    main()
