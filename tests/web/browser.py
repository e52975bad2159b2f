"""The web page in a real browser, served from 127.0.0.1 by the test itself.

Shared by the page's tests and its measurement script. Three engines, each behind the same
small Page class, so that every test reads the same whatever drives it:

  chromium  Debian's headless Chromium through chromedriver (python3-selenium)
  firefox   Debian's firefox-esr, headless, through puppeteer-core over WebDriver BiDi (a node
            process, firefox_driver.cjs, takes the commands as JSON lines)
  webkit    the MiniBrowser of Debian's WebKitGTK through WebKitWebDriver, under a private Xvfb

Firefox and WebKit play through a private PulseAudio server with a null sink (this machine has
no sound device, and without an output neither starts its audio). Runs with Debian's own
python3; selenium is imported only by the engines that use it.
"""

import base64
import contextlib
import functools
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ENGINES = ('chromium', 'firefox', 'webkit')
CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
FIREFOX = '/usr/bin/firefox-esr'
WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver'
MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'
# Where ./build.sh test installed puppeteer-core from tests/web/package-lock.json.
NODE_MODULES = os.environ.get('INTRO_NODE_MODULES', '')
# Long enough for a loaded two-core machine; each wait ends as soon as its condition holds.
DEADLINE_S = 60
POLL_S = 0.05

# Runs before the page's own scripts in every page the test server sends: it keeps what went
# wrong (console errors, uncaught exceptions, files that failed to load) where every engine's
# driver can read it, counts the audio contexts the page opens, and notes at each close how
# many worklet nodes were still in the graph and how many frames were rendered since the last
# one left it.
RECORDER = """
window.__pageErrors = [];
window.__audioContexts = [];
window.__audioCloses = [];
(function () {
    const error = console.error.bind(console);
    console.error = (...parts) => { __pageErrors.push(parts.map(String).join(' ')); error(...parts); };
    addEventListener('error', (event) => {
        const what = event.target && event.target !== window && (event.target.src || event.target.href);
        __pageErrors.push(what ? 'failed to load ' + what : String(event.message));
    }, true);
    addEventListener('unhandledrejection', (event) => __pageErrors.push(String(event.reason)));
    const Context = window.AudioContext;
    const Worklet = window.AudioWorkletNode;
    if (Context && Worklet) {
        const connect = Worklet.prototype.connect;
        const disconnect = Worklet.prototype.disconnect;
        Worklet.prototype.connect = function (...args) {
            if (!this.__inGraph) this.context.__worklets = (this.context.__worklets || 0) + 1;
            this.__inGraph = true;
            return connect.apply(this, args);
        };
        Worklet.prototype.disconnect = function (...args) {
            if (this.__inGraph) {
                --this.context.__worklets;
                this.context.__workletLeft = this.context.currentTime;
            }
            this.__inGraph = false;
            return disconnect.apply(this, args);
        };
        const close = Context.prototype.close;
        Context.prototype.close = function () {
            __audioCloses.push({running: this.state === 'running', worklets: this.__worklets || 0,
                                frames: Math.round((this.currentTime - (this.__workletLeft || 0)) *
                                                   this.sampleRate)});
            return close.call(this);
        };
    }
    if (Context) {
        window.AudioContext = class extends Context {
            constructor(...args) { super(...args); __audioContexts.push(this); }
        };
    }
})();
"""


# A page script that takes WebGL2 away from the browser (for its main thread and its
# OffscreenCanvas alike).
NO_WEBGL2 = ('for (const canvas of [window.HTMLCanvasElement, window.OffscreenCanvas]) {'
             '  if (!canvas) continue;'
             '  const get_context = canvas.prototype.getContext;'
             '  canvas.prototype.getContext = function (type, options) {'
             "    return type === 'webgl2' ? null : get_context.call(this, type, options); };"
             '}')


class TestFailure(Exception):
    pass


class _Handler(http.server.SimpleHTTPRequestHandler):
    """The site as it is, but for index.html, which gets the test's scripts first, and the
    stalled files, of which half comes and then nothing until the server stops; no-store
    keeps the browser's own cache out, so that only the page's service worker can keep files."""
    page_scripts = ''
    stalled = ()
    stopping = None  # a threading.Event, set when the server stops

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def do_GET(self):
        path = self.path.split('?')[0]
        if path.lstrip('/') in self.stalled:
            return self.stall(path.lstrip('/'))
        if path not in ('/', '/index.html'):
            return super().do_GET()
        try:
            with open(os.path.join(self.directory, 'index.html'), 'rb') as page:
                html = page.read()
        except OSError:
            return self.send_error(404)
        scripts = b'<script>' + (RECORDER + self.page_scripts).encode() + b'</script>'
        html = html.replace(b'<head>', b'<head>' + scripts, 1)
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(html)))
        self.end_headers()
        self.wfile.write(html)

    def stall(self, name):
        with open(os.path.join(self.directory, name), 'rb') as file:
            content = file.read()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(name))
        self.send_header('Content-Length', str(len(content)))
        self.end_headers()
        self.wfile.write(content[:len(content) // 2])
        self.wfile.flush()
        self.stopping.wait()


class _HttpServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that drops a download it no longer wants (a stalled or a broken file) is
        # no fault of the server's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    """A static web server for a site folder on 127.0.0.1. It can be stopped and started again
    on the same port (the same origin, for the offline tests)."""

    def __init__(self, site_dir, page_scripts='', stalled=()):
        self.stopping = threading.Event()
        self.handler = functools.partial(
            type('Handler', (_Handler,), {'page_scripts': page_scripts, 'stalled': stalled,
                                          'stopping': self.stopping}), directory=site_dir)
        self.port = 0
        self.server = None
        self.start()

    @property
    def url(self):
        return 'http://127.0.0.1:%d/' % self.port

    def start(self):
        self.stopping.clear()
        self.server = _HttpServer(('127.0.0.1', self.port), self.handler)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.stopping.set()
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.thread.join()
            self.server = None


@contextlib.contextmanager
def served(site_dir, page_scripts='', stalled=()):
    """The site served; `stalled` names files whose download stops half-way."""
    server = Server(site_dir, page_scripts, stalled)
    try:
        yield server
    finally:
        server.stop()


def wait_until(condition, what, deadline_s=DEADLINE_S):
    """Polls condition() until it gives something true; fails with `what` at the deadline."""
    end = time.monotonic() + deadline_s
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise TestFailure('waiting for ' + what)
        time.sleep(POLL_S)


class Page:
    """One page of a browser. Scripts are function bodies (they see `arguments`) and may give
    a promise, which is waited for."""
    engine = None

    def load(self, url):
        raise NotImplementedError

    def js(self, body, *args):
        raise NotImplementedError

    def click(self, element_id=None, count=1):
        """A mouse click (count 2: a double click) on the element, or on the page's body."""
        raise NotImplementedError

    def press(self, *keys, modifier=None):
        """Presses and releases each key in turn (DOM key names: 'F1', 'Escape', 'ArrowUp',
        or one character), with the modifier ('Alt', 'Control') held around them."""
        raise NotImplementedError

    def set_size(self, width, height):
        raise NotImplementedError

    def set_viewport(self, width, height, ratio):
        """The page's size in CSS pixels at a device pixel ratio that at_ratio gave."""
        raise NotImplementedError

    # Whether at_ratio's ratio is the driver's emulation (the page's layout scaled), not the
    # one the browser counts device pixels by.
    emulates_ratio = False

    @contextlib.contextmanager
    def at_ratio(self, ratio):
        """Yields a page of this engine at that device pixel ratio (this one, or another
        browser's), or None where the driver cannot give it."""
        yield self

    # Whether screenshot() gives the page's device pixels as the screen shows them.
    can_screenshot = False

    def screenshot(self, path):
        """A PNG of the page's viewport, in device pixels."""
        raise NotImplementedError

    def hide(self):
        """Another tab comes to the front, so this page is hidden."""
        raise NotImplementedError

    def show(self):
        raise NotImplementedError

    def enter_frame(self):
        """Scripts and clicks go to the page's first iframe from now on."""
        raise NotImplementedError

    def wait_for(self, expression, what, deadline_s=DEADLINE_S):
        return wait_until(lambda: self._look('return ' + expression), what, deadline_s)

    def _look(self, body):
        """A look at the page for a wait: one that the page's own reload cut short (a new
        build taking over reloads it) saw nothing yet."""
        try:
            return self.js(body)
        except Exception as error:
            if self._cut_short(error):
                return None
            raise

    def _cut_short(self, error):
        return False

    def errors(self):
        return self.js('return window.__pageErrors || []')

    def text(self, element_id=None):
        if element_id:
            return self.js('return document.getElementById(arguments[0]).innerText', element_id)
        return self.js('return document.body.innerText').strip()

    def displayed(self, element_id):
        return self.js('const e = document.getElementById(arguments[0]);'
                       'return !!e && e.getClientRects().length > 0', element_id)


# --- Chromium and WebKit, through selenium ---------------------------------------------------

_SELENIUM_KEYS = {'F1': 'F1', 'Escape': 'ESCAPE', 'Enter': 'ENTER', 'ArrowUp': 'ARROW_UP',
                  'ArrowDown': 'ARROW_DOWN', 'Pause': 'PAUSE',
                  'Alt': 'ALT', 'Control': 'CONTROL', ' ': 'SPACE', 'PageDown': 'PAGE_DOWN',
                  'Home': 'HOME', 'Tab': 'TAB', 'ArrowLeft': 'ARROW_LEFT',
                  'ArrowRight': 'ARROW_RIGHT', 'Shift': 'SHIFT', 'PageUp': 'PAGE_UP'}


class SeleniumPage(Page):
    def __init__(self, driver):
        self.driver = driver

    def load(self, url):
        self.driver.switch_to.default_content()
        self.driver.get(url)

    def js(self, body, *args):
        script = ('const done = arguments[arguments.length - 1];'
                  'Promise.resolve().then(() => (function () {' + body + '}).apply(null, '
                  'Array.from(arguments).slice(0, -1)))'
                  '.then((value) => done({value: value === undefined ? null : value}),'
                  ' (error) => done({error: String(error && error.stack || error)}));')
        result = self.driver.execute_async_script(script, *args)
        if 'error' in result:
            raise TestFailure('the page script failed: ' + result['error'])
        return result['value']

    def _cut_short(self, error):
        # chromedriver ends a script whose document goes away as timed out, at once
        return type(error).__name__ == 'TimeoutException' or 'unloaded' in str(error)

    def _key(self, name):
        from selenium.webdriver.common.keys import Keys
        return getattr(Keys, _SELENIUM_KEYS[name]) if name in _SELENIUM_KEYS else name

    def click(self, element_id=None, count=1):
        from selenium.webdriver.common.action_chains import ActionChains
        element = self.driver.find_element('id', element_id) if element_id else \
            self.driver.find_element('tag name', 'body')
        if count == 2:
            ActionChains(self.driver).double_click(element).perform()
        else:
            element.click()

    def press(self, *keys, modifier=None):
        from selenium.webdriver.common.action_chains import ActionChains
        actions = ActionChains(self.driver)
        if modifier:
            actions.key_down(self._key(modifier))
        for key in keys:
            actions.key_down(self._key(key)).key_up(self._key(key))
        if modifier:
            actions.key_up(self._key(modifier))
        actions.perform()

    def set_size(self, width, height):
        self.driver.set_window_size(width, height)

    def hide(self):
        self.driver.minimize_window()

    def show(self):
        self.driver.maximize_window()

    def enter_frame(self):
        self.driver.switch_to.frame(0)


class ChromiumPage(SeleniumPage):
    engine = 'chromium'
    can_screenshot = True

    def cdp(self, command, parameters=None):
        return self.driver.execute_cdp_cmd(command, parameters or {})

    # The browser's own device scale factor, as it was started with: an emulated one lays the
    # page out in CSS pixels and scales the result, which no screen does.
    ratio = 1

    def set_viewport(self, width, height, ratio):
        assert ratio == self.ratio
        self.cdp('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 0, 'mobile': False})

    @contextlib.contextmanager
    def at_ratio(self, ratio):
        if ratio == self.ratio:
            yield self
            return
        with chromium(ratio=ratio) as page:
            yield page

    def screenshot(self, path):
        with open(path, 'wb') as out:
            out.write(base64.b64decode(self.cdp('Page.captureScreenshot', {'format': 'png'})['data']))


def _chromium_options(profile, mobile=None, ratio=None, reduced_motion=False):
    from selenium import webdriver
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')  # Chromium's sandbox refuses to run as root
    if mobile:
        options.add_experimental_option('mobileEmulation', mobile)
    if ratio:
        options.add_argument('--force-device-scale-factor=%g' % ratio)
    if reduced_motion:
        options.add_argument('--force-prefers-reduced-motion')
    return options


@contextlib.contextmanager
def chromium(mobile=None, tries=3, ratio=None, reduced_motion=False):
    """Headless Chromium with a new empty profile; mobile: chromedriver's mobile emulation
    (deviceMetrics with touch); ratio: the screen's device pixel ratio; reduced_motion: the
    system asks for reduced motion. On a heavily loaded machine Chromium now and then loses its
    first renderer while it starts; that browser is dropped for a new one."""
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
    for attempt in range(1, tries + 1):
        profile = tempfile.mkdtemp(prefix='intro-chromium-')
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER),
                                  options=_chromium_options(profile, mobile, ratio, reduced_motion))
        try:
            driver.execute_script('return 1')
            break
        except WebDriverException as error:
            driver.quit()
            shutil.rmtree(profile, ignore_errors=True)
            if attempt == tries:
                raise
            print('Chromium failed as it started (%s); starting it again'
                  % str(error).splitlines()[0])
    driver.set_script_timeout(DEADLINE_S)
    try:
        page = ChromiumPage(driver)
        page.ratio = ratio or 1
        yield page
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


@contextlib.contextmanager
def _private_dir(prefix):
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@contextlib.contextmanager
def pulseaudio():
    """A PulseAudio server of the test's own with a null sink; yields the environment that
    leads a browser to it. Ended when the test ends."""
    with _private_dir('intro-pulse-') as home:
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home,
                   PULSE_RUNTIME_PATH=os.path.join(home, 'pulse'))
        # It daemonizes once its modules are loaded, so its socket is there when this returns.
        subprocess.run(['pulseaudio', '--daemonize=yes', '--exit-idle-time=-1', '-n',
                        '--load=module-null-sink',
                        '--load=module-native-protocol-unix auth-anonymous=1'],
                       env=env, check=True, stderr=subprocess.DEVNULL, timeout=DEADLINE_S)
        pid_file = os.path.join(env['PULSE_RUNTIME_PATH'], 'pid')
        pid = int(wait_until(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(),
                             "PulseAudio's pid file"))
        try:
            yield env
        finally:
            os.kill(pid, signal.SIGTERM)
            wait_until(lambda: not os.path.exists('/proc/%d' % pid) or
                       open('/proc/%d/stat' % pid).read().split(') ')[1].startswith('Z'),
                       'PulseAudio to end')


@contextlib.contextmanager
def xvfb():
    """A private X server; yields its display name once it accepts connections."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-nolisten', 'tcp',
                               '-noreset', '-screen', '0', '1280x1024x24'], pass_fds=(write_end,),
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()  # written once the server is ready
        if not number:
            raise TestFailure('Xvfb did not start')
        yield ':' + number
    finally:
        server.terminate()
        server.wait()


# The web processes that the MiniBrowsers of this test said had crashed.
webkit_crashes = []


@contextlib.contextmanager
def webkit(reduced_motion=False):
    """WebKitGTK's MiniBrowser under its own Xvfb, with its own PulseAudio. What the driver and
    the browser print is shown on standard error at the end, and kept: whether the browser
    said its web process crashed. reduced_motion: GTK's settings turn animations off, which
    WebKit takes for a wish for reduced motion."""
    from selenium import webdriver
    from selenium.webdriver.webkitgtk.options import Options
    with xvfb() as display, pulseaudio() as sound, _private_dir('intro-webkit-') as logs:
        saved = dict(os.environ)
        # WebKitWebDriver passes its own environment on. Without a GPU, WebKit's compositing
        # through OpenGL runs on Mesa's software rasteriser with a thread for every core, and
        # on a busy machine starves the page; drawing without it is lighter.
        os.environ.update(sound, DISPLAY=display, WEBKIT_DISABLE_COMPOSITING_MODE='1')
        if reduced_motion:
            config = os.path.join(logs, 'config')
            os.makedirs(os.path.join(config, 'gtk-3.0'))
            with open(os.path.join(config, 'gtk-3.0', 'settings.ini'), 'w') as settings:
                settings.write('[Settings]\ngtk-enable-animations=false\n')
            os.environ['XDG_CONFIG_HOME'] = config
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument('--automation')
        log = os.path.join(logs, 'webkit.log')
        try:
            driver, service = webkit_session(options, log)
        finally:
            os.environ.clear()
            os.environ.update(saved)
        driver.set_script_timeout(DEADLINE_S)
        try:
            yield WebKitPage(driver, service)
        except Exception as error:
            if _timed_out(error):
                report_web_processes(service.process.pid)
            raise
        finally:
            try:
                driver.quit()
            finally:
                stop_with_its_browser(service)
                with open(log, errors='replace') as printed:
                    text = printed.read()
                sys.stderr.write(text)
                webkit_crashes.extend(re.findall(r'^.*WebProcess CRASHED.*$', text, re.M))


def _timed_out(error):
    """Whether a request to the driver got no answer in its time, anywhere in the chain."""
    while error is not None:
        if isinstance(error, TimeoutError) or type(error).__name__ == 'ReadTimeoutError':
            return True
        error = error.__cause__ or error.__context__
    return False


def _descendants(pid):
    found = []
    try:
        for task in os.listdir('/proc/%d/task' % pid):
            with open('/proc/%d/task/%s/children' % (pid, task)) as listed:
                found += [int(child) for child in listed.read().split()]
    except OSError:
        return []
    return found + [grandchild for child in found for grandchild in _descendants(child)]


def report_web_processes(driver_pid):
    """Where the browser's web processes are, for a request that got no answer: what their
    main threads wait in (a page's script that never ends runs; a blocked engine waits) and,
    where gdb is at hand, their main threads' stacks."""
    for pid in _descendants(driver_pid):
        try:
            with open('/proc/%d/comm' % pid) as comm:
                if not comm.read().startswith('WebKitWebProces'):
                    continue
            with open('/proc/%d/stat' % pid) as stat:
                state = stat.read().rsplit(') ', 1)[1].split()[0]
            with open('/proc/%d/wchan' % pid) as wchan:
                waits_in = wchan.read() or '-'
        except OSError:
            continue
        print('--- WebKit web process %d: main thread %s, waiting in %s' % (pid, state, waits_in),
              file=sys.stderr)
        if shutil.which('gdb'):
            try:
                stack = subprocess.run(['gdb', '-p', str(pid), '-batch', '-ex', 'bt 40'],
                                       capture_output=True, text=True, timeout=DEADLINE_S).stdout
            except subprocess.TimeoutExpired:
                stack = 'gdb took too long\n'
            sys.stderr.write(''.join(line + '\n' for line in stack.splitlines()
                                     if line.startswith('#')))


def stop_with_its_browser(service):
    """Stops a WebKitWebDriver and the browser it started, which would outlive it."""
    children = []
    for task in os.listdir('/proc/%d/task' % service.process.pid):
        with open('/proc/%d/task/%s/children' % (service.process.pid, task)) as listed:
            children += [int(pid) for pid in listed.read().split()]
    service.stop()
    for pid in children:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


# No request to the driver takes this long unless it hangs: every script and wait of ours ends
# within DEADLINE_S.
WEBKIT_REQUEST_LIMIT_S = 2 * DEADLINE_S


def webkit_session(options, log):
    """A WebKitWebDriver and a session in a fresh MiniBrowser. The driver gives the browser a
    port for its inspector that it found free and let go of; on a busy machine another program
    can take it first, and then the browser never answers and neither does the new session.
    Such a start ends after WEBKIT_REQUEST_LIMIT_S and is made once more: nothing of the page
    has run yet, so no fault of ours is hidden by it."""
    from selenium.webdriver.remote.remote_connection import RemoteConnection
    from selenium.webdriver.remote.webdriver import WebDriver
    from selenium.webdriver.webkitgtk.service import Service
    RemoteConnection.set_timeout(WEBKIT_REQUEST_LIMIT_S)  # for this session's requests
    try:
        for attempt in (1, 2):
            service = Service(WEBKIT_DRIVER, log_path=log)
            service.start()
            try:
                return WebDriver(command_executor=service.service_url, options=options), service
            except Exception as error:  # the browser or its session did not start
                stop_with_its_browser(service)
                if attempt == 2:
                    raise TestFailure('WebKit did not start twice: %s' % error) from error
                print('WebKit did not start (%s); starting it once more' % error,
                      file=sys.stderr)
    finally:
        RemoteConnection.reset_timeout()


# WebKit's own fault: its web process crashes when a page is torn down (another page loaded in
# its place, the browser closed) while the page's audio thread is inside its AudioWorklet
# processor; the kernel logs a segfault of the thread named AudioWorklet in libwebkit2gtk. The
# page takes its worklet out of the graph before it closes an output itself, but cannot before
# the browser tears it down.
WEBKIT_AUDIO_CRASH = re.compile(r'^\[\s*(\d+\.\d+)\] .*AudioWorklet\[\d+\]: segfault at .* in '
                                r'libwebkit2gtk[^ ]*\[')


def uptime_s():
    with open('/proc/uptime') as uptime:
        return float(uptime.read().split()[0])


def webkit_audio_crash(said_crashed, kernel_log, since_s):
    """The kernel's line on WebKit's audio crash since since_s (seconds since boot), where the
    browser said its web process crashed and the kernel's log could be read; else None."""
    if not said_crashed or kernel_log is None:
        return None
    found = [line for line in kernel_log.splitlines()
             if (match := WEBKIT_AUDIO_CRASH.match(line)) and float(match.group(1)) >= since_s]
    return found[-1] if found else None


def kernel_log():
    """The kernel's log, or None where it may not be read (dmesg_restrict for a user)."""
    try:
        shown = subprocess.run(['dmesg'], capture_output=True, text=True, timeout=DEADLINE_S)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return shown.stdout if shown.returncode == 0 else None


class WebKitPage(SeleniumPage):
    engine = 'webkit'

    def __init__(self, driver, service):
        super().__init__(driver)
        self.service = service  # the WebKitWebDriver, whose children are the browser's processes

    def set_viewport(self, width, height, ratio):
        self.set_size(width, height)

    @contextlib.contextmanager
    def at_ratio(self, ratio):
        yield self if ratio == 1 else None  # WebKitWebDriver has no way to another ratio


# --- Firefox, through puppeteer-core ----------------------------------------------------------

class FirefoxPage(Page):
    engine = 'firefox'

    def __init__(self, process):
        self.process = process

    def _command(self, op, **args):
        self.process.stdin.write(json.dumps(dict(args, op=op)) + '\n')
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise TestFailure('the Firefox driver ended')
        answer = json.loads(line)
        if 'error' in answer:
            raise TestFailure('Firefox: %s: %s' % (op, answer['error']))
        return answer.get('value')

    def load(self, url):
        self._command('goto', url=url)

    def _cut_short(self, error):
        return 'context was destroyed' in str(error)

    def js(self, body, *args):
        return self._command('eval', body=body, args=list(args))

    def click(self, element_id=None, count=1):
        self._command('click', selector='#' + element_id if element_id else 'body', count=count)

    def press(self, *keys, modifier=None):
        self._command('keys', keys=list(keys), modifier=modifier)

    def set_size(self, width, height):
        self._command('viewport', width=width, height=height)

    def set_viewport(self, width, height, ratio):
        self._command('viewport', width=width, height=height, ratio=ratio)

    emulates_ratio = True  # WebDriver BiDi's device pixel ratio

    can_screenshot = True

    def screenshot(self, path):
        with open(path, 'wb') as out:
            out.write(base64.b64decode(self._command('screenshot')))

    def hide(self):
        self._command('hide')

    def show(self):
        self._command('show')

    def enter_frame(self):
        self._command('frame')


@contextlib.contextmanager
def firefox(reduced_motion=False):
    """reduced_motion: Firefox's own setting asks pages for reduced motion."""
    if not NODE_MODULES:
        raise TestFailure('INTRO_NODE_MODULES does not say where puppeteer-core is')
    with pulseaudio() as sound:
        process = subprocess.Popen(
            ['node', os.path.join(HERE, 'firefox_driver.cjs'), FIREFOX] +
            (['--reduced-motion'] if reduced_motion else []),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            env=dict(sound, NODE_PATH=NODE_MODULES))
        page = FirefoxPage(process)
        try:
            page._command('ready')
            yield page
        finally:
            process.stdin.close()  # the driver closes the browser and ends
            try:
                process.wait(timeout=DEADLINE_S)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def browser(engine, **options):
    return {'chromium': chromium, 'firefox': firefox, 'webkit': webkit}[engine](**options)


def start_intro(page, url):
    """Loads the page and gives it the start gesture (a click on Play), as a visitor would."""
    page.load(url)
    page.wait_for("window.introHook && introHook.state === 'waiting'", 'the page to load')
    page.click('play')
