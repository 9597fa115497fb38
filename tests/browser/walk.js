#!/usr/bin/env node
// Walks a store in Debian's headless Chromium as a customer would, driven
// through the DevTools protocol by puppeteer-core, and prints what it saw as
// one JSON report on standard output.
//
//   node walk.js PLAN.json
//
// The plan: {"profile": "<a fresh directory>", "steps": [step, ...]}, each
// step one of
//   {"goto": "<address>"}
//   {"click": "<css selector>"}                 a link or button; waits for the page it leads to
//   {"click_link": "<text>"}                    the first link with exactly this text (blanks trimmed)
//   {"select": "<css selector>", "label": "<text>"}  chooses the option whose text starts so
//   {"type": "<css selector>", "text": "<text>"}     replaces the field's value
//   {"check": "<css selector>"}                 ticks (or unticks) a box
//   {"fetch": "<address>", "body": "<form data>"}  posts the form data from the page, with the
//                                               browser's cookies, and stays on the page
//   {"viewport": <width>}                       lays the page out for a screen this wide (800 high)
//   {"submit_twice": "<css selector>"}          posts the button's form in the background first,
//                                               then clicks the button: a double click that reached
//                                               the server twice
// The report: {"ok": true|false, "error": "...", "steps": [state, ...],
// "failed_requests": [{"url", "status"}], "page_errors": [...]}, a state
// after each step: the step, the address, the answer's status, the title,
// the text the page shows, its links and its forms with their fields.
'use strict';

const fs = require('fs');
const puppeteer = require('puppeteer-core');

const kStepTimeout = 15000;
const kTextLimit = 20000;

async function pageState(page, step, status) {
  const seen = await page.evaluate((textLimit) => {
    const text = (node) => (node.innerText || node.textContent || '').trim();
    return {
      title: document.title,
      // Wider than the window when the page must be scrolled sideways.
      scroll_width: document.documentElement.scrollWidth,
      text: document.body ? document.body.innerText.slice(0, textLimit) : '',
      links: Array.from(document.querySelectorAll('a[href]')).map((a) => ({text: text(a), href: a.href})),
      forms: Array.from(document.forms).map((form) => ({
        action: form.action,
        method: (form.method || 'get').toLowerCase(),
        // Image buttons are no "elements" of their form, but they belong to it.
        fields: Array.from(document.querySelectorAll('input, select, textarea, button'))
                    .filter((e) => e.form === form && e.name)
                    .map((e) => ({
                      name: e.name,
                      type: (e.type || e.tagName).toLowerCase(),
                      value: e.value,
                      checked: e.type === 'checkbox' || e.type === 'radio' ? e.checked : undefined,
                      options: e.options ? Array.from(e.options).map((o) => text(o)) : undefined,
                    })),
      })),
    };
  }, kTextLimit);
  return {step, url: page.url(), status, ...seen};
}

// Runs `action` and waits for the page it loads; the answer's status, or 0
// when the page did not change.
async function navigating(page, action) {
  const [response] = await Promise.all([
    page.waitForNavigation({waitUntil: 'load', timeout: kStepTimeout}),
    action(),
  ]);
  return response ? response.status() : 0;
}

async function runStep(page, step) {
  if (step.goto !== undefined) {
    const response = await page.goto(step.goto, {waitUntil: 'load', timeout: kStepTimeout});
    return response ? response.status() : 0;
  }
  if (step.click !== undefined) {
    const element = await page.$(step.click);
    if (!element) throw new Error(`nothing on the page matches ${step.click}`);
    return navigating(page, () => element.click());
  }
  if (step.click_link !== undefined) {
    const links = await page.$$('a[href]');
    for (const link of links) {
      const text = await link.evaluate((a) => (a.innerText || a.textContent || '').trim());
      if (text === step.click_link) return navigating(page, () => link.click());
    }
    throw new Error(`no link reads "${step.click_link}"`);
  }
  if (step.select !== undefined) {
    const value = await page.$eval(step.select, (select, label) => {
      const option = Array.from(select.options).find((o) => o.text.trim().startsWith(label));
      return option ? option.value : null;
    }, step.label);
    if (value === null) throw new Error(`${step.select} has no option "${step.label}"`);
    await page.select(step.select, value);
    return null;
  }
  if (step.viewport !== undefined) {
    await page.setViewport({width: step.viewport, height: 800});
    return null;
  }
  if (step.fetch !== undefined) {
    return page.evaluate(async (url, body) => {
      const response = await fetch(url, {method: 'POST', body, credentials: 'include',
                                         headers: {'Content-Type': 'application/x-www-form-urlencoded'}});
      return response.status;
    }, step.fetch, step.body || '');
  }
  if (step.submit_twice !== undefined) {
    const button = await page.$(step.submit_twice);
    if (!button) throw new Error(`nothing on the page matches ${step.submit_twice}`);
    await button.evaluate(async (submitter) => {
      const form = submitter.form;
      const data = new URLSearchParams(new FormData(form, submitter));
      await fetch(form.action, {method: 'POST', body: data, credentials: 'include'});
    });
    return navigating(page, () => button.click());
  }
  if (step.check !== undefined) {
    const box = await page.$(step.check);
    if (!box) throw new Error(`nothing on the page matches ${step.check}`);
    await box.click();
    return null;
  }
  if (step.type !== undefined) {
    const field = await page.$(step.type);
    if (!field) throw new Error(`nothing on the page matches ${step.type}`);
    await field.evaluate((input) => { input.value = ''; });
    await field.type(step.text);
    return null;
  }
  throw new Error(`unknown step ${JSON.stringify(step)}`);
}

async function main() {
  const plan = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  const report = {ok: false, steps: [], failed_requests: [], page_errors: []};
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: false,  // the flags below start it headless
      ignoreDefaultArgs: true,
      args: [
        '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--user-data-dir=${plan.profile}`,
        // The test web server's HTTPS port has a self-signed certificate for 127.0.0.1.
        '--ignore-certificate-errors', 'about:blank',
      ],
      timeout: kStepTimeout,
    });
    const [page] = await browser.pages();
    page.setDefaultTimeout(kStepTimeout);
    // The browser asks for a favicon of its own accord; the store has none.
    page.on('response', (response) => {
      if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) report.failed_requests.push({url: response.url(), status: response.status()});
    });
    page.on('requestfailed', (request) => report.failed_requests.push({url: request.url(), status: 0}));
    page.on('pageerror', (error) => report.page_errors.push(String(error)));
    for (const step of plan.steps) {
      try {
        const status = await runStep(page, step);
        report.steps.push(await pageState(page, step, status));
      } catch (error) {
        report.error = `${JSON.stringify(step)}: ${error.message}`;
        report.steps.push(await pageState(page, step, null).catch(() => ({step})));
        return report;
      }
    }
    report.ok = true;
    return report;
  } catch (error) {
    report.error = error.message;
    return report;
  } finally {
    if (browser) await browser.close().catch(() => {});
  }
}

main().then((report) => {
  process.stdout.write(JSON.stringify(report) + '\n');
});
