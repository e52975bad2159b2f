"""The web page in Debian's headless Chromium, served from 127.0.0.1 by the test itself.

Shared by the page's tests and its measurement script. Runs with Debian's own python3, which
has python3-selenium; the site is served by a local HTTP server on a free port.
"""

import contextlib
import functools
import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import TimeoutException  # noqa: F401 (for the tests)
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
# Long enough for a loaded two-core machine; each wait ends as soon as its condition holds.
DEADLINE_S = 60


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def served(site_dir):
    """A static web server for site_dir on 127.0.0.1; yields its base URL."""
    handler = functools.partial(_QuietHandler, directory=site_dir)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield 'http://127.0.0.1:%d/' % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


@contextlib.contextmanager
def chromium(page_script=None):
    """Headless Chromium with a new empty profile. page_script runs in every page before the
    page's own scripts (to take something away from the browser, say)."""
    driver, profile = _started_chromium(page_script)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def _started_chromium(page_script, tries=3):
    """A browser that has answered its first command, and its profile folder. On a heavily
    loaded machine Chromium now and then loses its first renderer while it starts; that browser
    is dropped for a new one with a profile of its own."""
    for attempt in range(1, tries + 1):
        profile = tempfile.mkdtemp(prefix='intro-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--user-data-dir=' + profile):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')  # Chromium's sandbox refuses to run as root
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        try:
            driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                   {'source': page_script or ''})
            return driver, profile
        except WebDriverException as error:
            driver.quit()
            shutil.rmtree(profile, ignore_errors=True)
            if attempt == tries:
                raise
            print('Chromium failed as it started (%s); starting it again'
                  % str(error).splitlines()[0])


def wait_for(driver, script, what):
    """Waits until the JavaScript expression is true; fails with `what` at the deadline."""
    return WebDriverWait(driver, DEADLINE_S, poll_frequency=0.05).until(
        lambda d: d.execute_script('return ' + script), message='waiting for ' + what)


def console_errors(driver):
    return [entry['message'] for entry in driver.get_log('browser') if entry['level'] == 'SEVERE']


def start_intro(driver, url):
    """Loads the page and gives it the start gesture (a click), as a visitor would."""
    driver.get(url)
    wait_for(driver, "window.introHook && introHook.state === 'waiting'", 'the page to load')
    driver.find_element('tag name', 'body').click()
