// Drives Debian's firefox-esr (headless, over WebDriver BiDi) for the page's tests in
// browser.py: one JSON command a line on standard input, one JSON answer a line on standard
// output ({value} or {error}). The browser closes when standard input ends.
//
//   node firefox_driver.cjs /usr/bin/firefox-esr [--reduced-motion]
//                                                      (NODE_PATH: where puppeteer-core is)
//
// --reduced-motion: Firefox's own setting asks pages for reduced motion.
'use strict';

const puppeteer = require('puppeteer-core');
const readline = require('readline');

const [executablePath, ...flags] = process.argv.slice(2);
let browser = null;
let page = null;
let other_tab = null;
let target = null;  // the page, or the frame that scripts and clicks go to

async function launch() {
    browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath,
        headless: true,
        extraPrefsFirefox: flags.includes('--reduced-motion') ? {'ui.prefersReducedMotion': 1} : {},
    });
    // A tab of its own: in the tab it starts with, Firefox denies full screen.
    page = await browser.newPage();
    target = page;
}

const commands = {
    ready: () => launch(),
    goto: ({url}) => {
        target = page;
        return page.goto(url, {waitUntil: 'load'}).then(() => null);
    },
    // A function body that sees `arguments`, as selenium's scripts do; a promise is awaited.
    eval: ({body, args}) => target.evaluate(
        (body, args) => Promise.resolve((new Function(body)).apply(null, args))
            .then((value) => (value === undefined ? null : value)),
        body, args),
    click: ({selector, count}) => target.click(selector, {count}),
    frame: async () => {
        target = page.mainFrame().childFrames()[0];
    },
    keys: async ({keys, modifier}) => {
        if (modifier) await page.keyboard.down(modifier);
        for (const key of keys) await page.keyboard.press(key);
        if (modifier) await page.keyboard.up(modifier);
    },
    viewport: ({width, height, ratio}) => page.setViewport({width, height, deviceScaleFactor: ratio || 1}),
    screenshot: () => page.screenshot({encoding: 'base64'}),
    hide: async () => {
        other_tab = await browser.newPage();
        await other_tab.bringToFront();
    },
    show: async () => {
        await page.bringToFront();
        await other_tab.close();
        other_tab = null;
    },
};

const lines = readline.createInterface({input: process.stdin});
let queue = Promise.resolve();
lines.on('line', (line) => {
    queue = queue.then(async () => {
        const command = JSON.parse(line);
        try {
            const value = await commands[command.op](command);
            process.stdout.write(JSON.stringify({value: value === undefined ? null : value}) + '\n');
        } catch (error) {
            process.stdout.write(JSON.stringify({error: String(error && error.message || error)}) + '\n');
        }
    });
});
lines.on('close', () => {
    queue.then(() => (browser ? browser.close() : null)).finally(() => process.exit(0));
});
