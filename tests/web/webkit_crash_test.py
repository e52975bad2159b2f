"""The page tests' word on WebKit's own audio crash: only the kernel's line for the crash of
WebKit's AudioWorklet thread inside WebKit, logged during the attempt, by a browser that said
its web process crashed, lets a case run once more."""

import sys

import browser

WEBKIT_LINE = ('[14139.799271] e: AudioWorklet[16026]: segfault at 38 ip 00007f9eb7e01de5 '
               'sp 00007f9e355fa700 error 4 in libwebkit2gtk-4.1.so.0.19.9'
               '[2e01de5,7f9eb5708000+36ac000] likely on CPU 8 (core 8, socket 0)')
OTHERS = [
    # a crash of ours
    '[14140.538672] tornpaper-captu[14585]: segfault at 0 ip 00007f889878b838 sp 00007ffecfdfee68 '
    'error 6 in libc.so.6[16d838,7f8898644000+156000] likely on CPU 1 (core 1, socket 0)',
    # the worklet thread in the JavaScript engine, which runs the page's own processor
    '[14141.000001] e: AudioWorklet[16027]: segfault at 10 ip 00007f9eb7e01de5 sp 00007f9e355fa700 '
    'error 4 in libjavascriptcoregtk-4.1.so.0.5.9[1e01de5,7f9eb5708000+36ac000]',
    # another of WebKit's threads
    '[14142.000001] WebKitWebProces[16028]: segfault at 0 ip 00007f9eb7e01de5 sp 00007f9e355fa700 '
    'error 4 in libwebkit2gtk-4.1.so.0.19.9[2e01de5,7f9eb5708000+36ac000]',
]

# (what the browser said, the kernel's log, the attempt's start, the line expected)
CASES = [
    (True, WEBKIT_LINE, 14000.0, WEBKIT_LINE),
    (True, '\n'.join(OTHERS + [WEBKIT_LINE]), 14139.0, WEBKIT_LINE),
    (True, WEBKIT_LINE, 14140.0, None),        # before the attempt: another test's
    (False, WEBKIT_LINE, 14000.0, None),       # this browser's web process did not crash
    (True, None, 14000.0, None),               # the kernel's log may not be read
    (True, '\n'.join(OTHERS), 14000.0, None),  # any other crash fails the test
]

wrong = []
for said, log, since, expected in CASES:
    found = browser.webkit_audio_crash(said, log, since)
    if found != expected:
        wrong.append('said %s, since %s, log %r: %r' % (said, since, (log or '')[:60], found))
if wrong:
    print('FAIL:\n  ' + '\n  '.join(wrong))
    sys.exit(1)
print('ok')
