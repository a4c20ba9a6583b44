// The page: every dropped or chosen IGC file is checked by logverif, every flight
// container (.dsf, with the task container .dfo of the same name) converted by logtrans
// and its IGC file checked at once, in the one instance of the web module (logtools.js),
// with the trusted keys the user loaded; each gets one row of the table. The key file and
// the language stay in the browser's local storage.
(function () {
  'use strict';

  const KEYS_STORAGE = 'logtools.trustedKeys';
  const LANGUAGE_STORAGE = 'logtools.language';
  // Any IGC file name of either form: the key file's warnings come before the verdict on
  // the (empty) file of this name.
  const KEY_CHECK_NAME = '91JD0011.igc';
  const FLUSH_EVERY = 25;  // rows added to the table at once while a batch is checked

  const byId = (id) => document.getElementById(id);
  const keysStatus = byId('keys-status');
  const keysSection = byId('keys');
  const keysWarnings = byId('keys-warnings');
  const keysRemove = byId('keys-remove');
  const day = byId('day');
  const rows = byId('results').querySelector('tbody');
  const drop = byId('drop');
  const statusLine = byId('status');
  const summary = byId('summary');
  const problemsOnly = byId('problems-only');

  // ---- language ----------------------------------------------------------------------
  let language = storedLanguage();
  let t = PAGE_TEXTS[language];

  function storedLanguage() {
    try {
      const stored = localStorage.getItem(LANGUAGE_STORAGE);
      if (stored in PAGE_TEXTS) return stored;
    } catch (error) {
      // no storage: the browser's language
    }
    return (navigator.language || '').toLowerCase().startsWith('de') ? 'de' : 'en';
  }

  function fill(template, values) {
    return template.replace(/\{(\w+)\}/g, (m, key) => (key in values ? String(values[key]) : m));
  }

  function applyLanguage() {
    t = PAGE_TEXTS[language];
    document.documentElement.lang = language;
    document.title = t.title;
    for (const node of document.querySelectorAll('[data-text]')) node.textContent = t[node.dataset.text];
    for (const node of document.querySelectorAll('[data-label]')) node.setAttribute('aria-label', t[node.dataset.label]);
    for (const button of document.querySelectorAll('[data-language]')) {
      button.setAttribute('aria-pressed', String(button.dataset.language === language));
    }
  }

  function chooseLanguage(chosen) {
    language = chosen;
    try {
      localStorage.setItem(LANGUAGE_STORAGE, chosen);
    } catch (error) {
      // kept for this page only
    }
    applyLanguage();
    showKeyStatus();
    for (const entry of entries) renderRow(entry);
    showSummary();
  }

  // ---- the module --------------------------------------------------------------------
  function moduleBuilt() {
    return typeof LOGTOOLS_WASM_BASE64 === 'string' && typeof createLogtoolsModule === 'function' &&
      typeof logtools === 'object';
  }

  function base64Bytes(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The module without vector instructions, for a browser that has none: a script too, so
  // that it loads from file://, and loaded only there.
  function scalarModule() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'dist/logtools-scalar-wasm.js';
      script.onload = () => resolve(base64Bytes(LOGTOOLS_WASM_SCALAR_BASE64));
      script.onerror = () => reject(new Error(script.src + ' could not be loaded'));
      document.head.append(script);
    });
  }

  // ---- trusted keys ------------------------------------------------------------------
  // Kept as the file's bytes, one character per byte, so that they reach the module unchanged.
  let trustedKeys = readStoredKeys();

  function readStoredKeys() {
    try {
      const stored = JSON.parse(localStorage.getItem(KEYS_STORAGE));
      return stored && typeof stored.bytes === 'string' && typeof stored.name === 'string' ? stored : null;
    } catch (error) {
      return null;
    }
  }

  function keyBytes() {
    return trustedKeys ? Uint8Array.from(trustedKeys.bytes, (c) => c.charCodeAt(0)) : null;
  }

  // The options of every call: the key file's name, and the program text in the page's
  // language.
  function keyOptions() {
    return { ...(trustedKeys ? { keysName: trustedKeys.name } : {}), language: language };
  }

  function showKeyStatus() {
    keysRemove.hidden = trustedKeys === null;
    keysSection.classList.toggle('untrusted', trustedKeys === null);
    keysStatus.textContent = trustedKeys === null
      ? t.keysNone
      : fill(t.keysLoaded, { name: trustedKeys.name, when: trustedKeys.loaded }) + (trustedKeys.kept ? t.keysKept : t.keysNotKept);
  }

  // The key file's warnings, as the programs print them before anything else.
  async function showKeys() {
    showKeyStatus();
    keysWarnings.replaceChildren();
    if (trustedKeys === null) return;
    const run = await logtools.verify(new Uint8Array(0), KEY_CHECK_NAME, keyBytes(), keyOptions());
    for (const line of run.stderrText.split('\u0007')[0].split('\n')) {
      if (line === '') continue;
      const item = document.createElement('li');
      item.textContent = line;
      keysWarnings.append(item);
    }
  }

  async function loadKeys(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    trustedKeys = { name: file.name, bytes: text, loaded: new Date().toLocaleString(), kept: true };
    try {
      localStorage.setItem(KEYS_STORAGE, JSON.stringify(trustedKeys));
    } catch (error) {
      trustedKeys.kept = false;
    }
    await showKeys();
    await checkAgain();
  }

  async function removeKeys() {
    trustedKeys = null;
    try {
      localStorage.removeItem(KEYS_STORAGE);
    } catch (error) {
      // nothing stored
    }
    await showKeys();
    await checkAgain();
  }

  // ---- what a file is ----------------------------------------------------------------
  function extensionOf(name) {
    const dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  }

  function stemOf(name) {
    const dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.slice(0, dot);
  }

  // An IGC file is text with the extension .igc; a picture, an archive or a document is not.
  function looksLikeIgc(name, bytes) {
    if (extensionOf(name) !== 'igc' || bytes.length === 0) return false;
    const head = bytes.subarray(0, 4096);
    return !head.includes(0);
  }

  // ---- entries -----------------------------------------------------------------------
  // An entry is one row: an IGC file (`file`), a conversion (`flight` and `task`, then
  // `conversion` and the IGC file it wrote) or a task container without its flight.
  const entries = [];

  function sameBytes(a, b) {
    if (a === b) return true;
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function sameFile(a, b) {
    return (a === null && b === null) || (a !== null && b !== null && a.name === b.name && sameBytes(a.bytes, b.bytes));
  }

  function isKnown(candidate) {
    return entries.some((entry) => entry.type === candidate.type && sameFile(entry.file, candidate.file) &&
      sameFile(entry.flight, candidate.flight) && sameFile(entry.task, candidate.task));
  }

  // The files of one drop or choice: each .dsf with the .dfo of the same name (the
  // extension in any case), the IGC and other files each on their own.
  function entriesOf(files) {
    const tasks = new Map();
    for (const file of files) if (extensionOf(file.name) === 'dfo') tasks.set(stemOf(file.name), file);
    const made = [];
    for (const file of files) {
      const extension = extensionOf(file.name);
      if (extension === 'dsf') {
        const task = tasks.get(stemOf(file.name)) || null;
        tasks.delete(stemOf(file.name));
        made.push({ type: 'conversion', file: null, flight: file, task });
      } else if (extension !== 'dfo') {
        made.push({ type: 'igc', file, flight: null, task: null });
      }
    }
    for (const task of tasks.values()) made.push({ type: 'taskAlone', file: null, flight: null, task });
    return made;
  }

  async function run(entry) {
    const keys = keyBytes();
    if (entry.type === 'conversion') {
      entry.conversion = await logtools.convert(entry.flight.bytes, entry.task ? entry.task.bytes : null,
        entry.flight.name, keys, { ...keyOptions(), ...(entry.task ? { taskName: entry.task.name } : {}) });
      const igc = entry.conversion.igc;
      if (entry.downloadUrl) URL.revokeObjectURL(entry.downloadUrl);
      entry.downloadUrl = igc ? URL.createObjectURL(new Blob([igc], { type: 'application/octet-stream' })) : null;
      entry.checked = igc ? { name: entry.conversion.igcName, bytes: igc } : null;
    } else if (entry.type === 'igc') {
      entry.checked = entry.file;
    }
    entry.result = entry.checked ? await logtools.verify(entry.checked.bytes, entry.checked.name, keys, keyOptions()) : null;
    entry.fixes = null;
  }

  // ---- verdicts ----------------------------------------------------------------------
  function kindOfCode(code, stdoutText) {
    if (code === 0) return 'passed';
    if (code === 9 || code === 10) return 'changed';
    // A status line means the key was trusted and its signature did not decrypt.
    if (code === 7) return stdoutText.includes('-> Fehler!') ? 'changed' : 'untrusted';
    return 'error';
  }

  function keyWord(texts, stdoutText) {
    return stdoutText.includes('-> Fehler!') ? texts.verdict_undecryptable : texts.verdict_untrusted;
  }

  function verdictWord(code, stdoutText, checked) {
    if (code === 7) return keyWord(t, stdoutText);
    if (code !== 0 && !looksLikeIgc(checked.name, checked.bytes)) return t.verdict_notIgc;
    return t['verdict_' + code] || t.verdict_other;
  }

  function conversionWord(texts, conversion) {
    const code = conversion.exitCode;
    const reason = code === 7 ? keyWord(texts, conversion.stdoutText) : texts['conversion_' + code] || texts.verdict_other;
    return texts.conversionFailed + ': ' + reason;
  }

  // The fatal message of a run, as one line: what follows the BEL on standard error.
  function fatalMessage(stderrText) {
    const bell = stderrText.lastIndexOf('\u0007');
    return bell < 0 ? '' : stderrText.slice(bell + 1).trim().replace(/\s*\n\s*/g, ' ');
  }

  function notesOf(warnings) {
    return warnings.map((warning) => ({ text: t['warning_' + warning.code] || t.warning_other, program: warning.text }));
  }

  function verdictOf(entry) {
    if (entry.type === 'taskAlone') return { kind: 'error', word: t.verdict_taskAlone, message: '', notes: [] };
    const conversion = entry.conversion;
    const notes = conversion ? notesOf(conversion.warnings) : [];
    if (conversion && conversion.exitCode !== 0) {
      const code = conversion.exitCode;
      return {
        kind: kindOfCode(code, conversion.stdoutText),
        word: conversionWord(t, conversion),
        message: fatalMessage(conversion.stderrText),
        notes,
      };
    }
    const result = entry.result;
    return {
      kind: kindOfCode(result.exitCode, result.stdoutText),
      word: verdictWord(result.exitCode, result.stdoutText, entry.checked),
      message: language === 'en' ? result.message_en : result.message,
      notes: notes.concat(notesOf(result.warnings)),
    };
  }

  function isProblem(entry) {
    const verdict = verdictOf(entry);
    return verdict.kind !== 'passed' || verdict.notes.length > 0;
  }

  // ---- rows --------------------------------------------------------------------------
  // Date, pilot and glider as the file's H records state them, where the signatures do
  // not cover them (the row marks them as unsigned).
  function headerFields(bytes) {
    const fields = { date: '', pilot: '', glider: [] };
    const lines = logtools.decodeCodePage437(bytes.subarray(0, 65536)).split(/\r?\n/);
    const value = (line) => line.slice(line.indexOf(':') + 1).trim();
    for (const line of lines) {
      if (!fields.date && /^HFDTE\d{6}/.test(line)) {
        fields.date = `${line.slice(5, 7)}.${line.slice(7, 9)}.${line.slice(9, 11)}`;
      } else if (!fields.pilot && line.startsWith('HFPLT')) {
        fields.pilot = value(line);
      } else if (line.startsWith('HFGTY') || line.startsWith('HFGID')) {
        fields.glider.push(value(line));
      }
    }
    return { date: fields.date, pilot: fields.pilot, glider: fields.glider.filter(Boolean).join(', ') };
  }

  function signedDate(date) {
    const [year, month, dayOfMonth] = date.split('-');
    return language === 'de' ? `${dayOfMonth}.${month}.${year}` : date;
  }

  // Each field as the signatures give it, else as the file states it.
  function rowFields(entry) {
    const signed = entry.result && entry.result.signed;
    const stated = entry.checked && looksLikeIgc(entry.checked.name, entry.checked.bytes)
      ? headerFields(entry.checked.bytes)
      : { date: '', pilot: '', glider: '' };
    const glider = signed && signed.glider_type !== null
      ? [signed.glider_type, signed.glider_id].filter(Boolean).join(', ')
      : null;
    return {
      date: signed && signed.date ? { text: signedDate(signed.date) } : { text: stated.date, unsigned: true },
      pilot: signed && signed.pilot !== null ? { text: signed.pilot } : { text: stated.pilot, unsigned: true },
      glider: glider !== null ? { text: glider } : { text: stated.glider, unsigned: true },
    };
  }

  function cell(className, column) {
    const td = document.createElement('td');
    td.className = className;
    td.dataset.column = column;
    return td;
  }

  function fieldCell(className, column, field) {
    const td = cell(className, column);
    td.textContent = field.text;
    if (field.unsigned && field.text) {
      td.classList.add('unsigned');
      td.title = t.unsignedFields;
    }
    return td;
  }

  function span(className, text) {
    const node = document.createElement('span');
    node.className = className;
    node.textContent = text;
    return node;
  }

  // The console as a terminal shows it: a backspace takes back the character before it.
  function asConsoleShowsIt(text) {
    let shown = '';
    for (const c of text) {
      if (c === '\b') shown = shown.slice(0, -1);
      else if (c !== '\u0007') shown += c;
    }
    return shown;
  }

  function nameCell(entry) {
    const td = cell('name', t.colFile);
    const source = entry.flight || entry.task;
    td.append(entry.checked ? entry.checked.name : source.name);
    if (entry.type === 'conversion') {
      const from = entry.task ? fill(t.convertedWithTask, { name: entry.flight.name, task: entry.task.name })
        : fill(t.convertedFrom, { name: entry.flight.name });
      td.append(span('source', from));
      if (entry.downloadUrl) {
        const link = document.createElement('a');
        link.href = entry.downloadUrl;
        link.download = entry.checked.name;
        link.className = 'download';
        link.textContent = fill(t.download, { name: entry.checked.name });
        td.append(link);
      }
    }
    return td;
  }

  function verdictCell(entry, verdict) {
    const td = cell('verdict', t.colVerdict);
    td.append(span('word', verdict.word));
    // The message names the line that differs, where there is one.
    if (verdict.message) td.append(span('message', verdict.message));
    for (const note of verdict.notes) {
      const item = span('note', note.text);
      item.title = note.program;
      td.append(item);
    }
    return td;
  }

  function programCell(entry) {
    const td = cell('program', t.colProgram);
    const details = document.createElement('details');
    const summaryLine = document.createElement('summary');
    summaryLine.textContent = t.programText;
    details.append(summaryLine);
    for (const run of [entry.conversion, entry.result]) {
      if (!run) continue;
      const text = document.createElement('pre');
      text.textContent = asConsoleShowsIt(run.stdoutText + run.stderrText);
      details.append(text);
    }
    if (details.childElementCount > 1) td.append(details);
    return td;
  }

  function flightCell(entry, verdict) {
    const td = cell('flight', t.colFlight);
    if (verdict.kind !== 'passed') return td;
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'show-flight';
    button.textContent = entry.plotOpen ? t.hideFlight : t.showFlight;
    button.setAttribute('aria-expanded', String(Boolean(entry.plotOpen)));
    button.setAttribute('aria-controls', 'plot-' + entry.id);
    button.addEventListener('click', () => toggleFlight(entry));
    td.append(button);
    return td;
  }

  function renderRow(entry) {
    const verdict = verdictOf(entry);
    const fields = rowFields(entry);
    const row = document.createElement('tr');
    row.className = verdict.kind;
    row.dataset.exitCode = String(entry.result ? entry.result.exitCode : entry.conversion ? entry.conversion.exitCode : '');
    row.dataset.entry = String(entry.id);
    row.append(nameCell(entry), fieldCell('date', t.colDate, fields.date), fieldCell('pilot', t.colPilot, fields.pilot),
      fieldCell('glider', t.colGlider, fields.glider), verdictCell(entry, verdict), programCell(entry),
      flightCell(entry, verdict));
    if (entry.row) entry.row.replaceWith(row);
    entry.row = row;
    if (entry.plotOpen && verdict.kind === 'passed') drawFlight(entry);
    else removePlot(entry);
    applyFilterTo(entry);
    return row;
  }

  // ---- the flight --------------------------------------------------------------------
  function removePlot(entry) {
    if (entry.plotRow) entry.plotRow.remove();
    entry.plotRow = null;
    entry.plotOpen = false;
  }

  async function drawFlight(entry) {
    if (!entry.fixes) {
      const again = await logtools.verify(entry.checked.bytes, entry.checked.name, keyBytes(), { ...keyOptions(), fixes: true });
      entry.fixes = again.fixes;
    }
    const plotRow = entry.plotRow || document.createElement('tr');
    plotRow.className = 'plot';
    plotRow.id = 'plot-' + entry.id;
    const td = document.createElement('td');
    td.colSpan = 7;
    const plots = document.createElement('div');
    plots.className = 'plots';
    td.append(plots);
    plotRow.replaceChildren(td);
    entry.row.after(plotRow);
    entry.plotRow = plotRow;
    entry.plotOpen = true;
    flightPlot.draw(plots, entry.fixes, entry.result.signed, t);
    applyFilterTo(entry);
  }

  async function toggleFlight(entry) {
    if (entry.plotOpen) removePlot(entry);
    else await drawFlight(entry);
    const button = entry.row.querySelector('button.show-flight');
    button.textContent = entry.plotOpen ? t.hideFlight : t.showFlight;
    button.setAttribute('aria-expanded', String(entry.plotOpen));
  }

  // ---- the day's files ---------------------------------------------------------------
  const KINDS = ['passed', 'changed', 'untrusted', 'error'];

  function showSummary() {
    day.hidden = entries.length === 0;
    const counts = { passed: 0, changed: 0, untrusted: 0, error: 0 };
    for (const entry of entries) counts[verdictOf(entry).kind]++;
    summary.replaceChildren(entries.length === 1 ? t.summaryFile : fill(t.summaryFiles, { count: entries.length }), ': ');
    for (const kind of KINDS) {
      if (counts[kind] === 0) continue;
      const count = span('count ' + kind, counts[kind] + ' ' + t['kind_' + kind]);
      count.dataset.kind = kind;
      count.dataset.count = String(counts[kind]);
      summary.append(count);
    }
  }

  function applyFilterTo(entry) {
    const hide = problemsOnly.checked && !isProblem(entry);
    entry.row.classList.toggle('hidden-by-filter', hide);
    if (entry.plotRow) entry.plotRow.classList.toggle('hidden-by-filter', hide);
  }

  function clearAll() {
    for (const entry of entries) {
      if (entry.downloadUrl) URL.revokeObjectURL(entry.downloadUrl);
    }
    entries.length = 0;
    rows.replaceChildren();
    statusLine.textContent = '';
    showSummary();
  }

  // ---- export ------------------------------------------------------------------------
  function resultWord(code) {
    if (code === 0) return 'PASSED';
    return code === 9 || code === 10 ? 'FAILED' : 'ERROR';
  }

  // The verdict's object as logverif --json writes it; a failed conversion or a task
  // container alone gets one of the same fields.
  function verdictRecord(entry) {
    if (entry.result) return entry.result.verdict;
    const english = PAGE_TEXTS.en;
    const conversion = entry.conversion;
    const code = conversion ? conversion.exitCode : null;
    return {
      file: (entry.flight || entry.task).name,
      result: code === null ? 'ERROR' : resultWord(code),
      exit_code: code,
      message: conversion ? fatalMessage(conversion.stderrText) : '',
      message_en: conversion ? conversionWord(english, conversion) : english.verdict_taskAlone,
      line: null,
      warnings: conversion ? conversion.warnings : [],
      signed: null,
    };
  }

  const SIGNED_FIELDS = ['date', 'serial', 'maker', 'flight_number', 'pilot', 'glider_type', 'glider_id',
    'competition_id', 'competition_class', 'firmware', 'task', 'records', 'first_fix', 'last_fix'];
  const CSV_FIELDS = ['file', 'result', 'exit_code', 'message', 'message_en', 'line_number', 'line_expected',
    'warnings'].concat(SIGNED_FIELDS);

  // A text cell that a spreadsheet would take for a formula gets a leading apostrophe.
  function csvCell(value) {
    if (value === null || value === undefined) return '';
    let text = typeof value === 'object' ? JSON.stringify(value) : String(value);
    if (typeof value === 'string' && /^[=+\-@\t\r]/.test(text)) text = "'" + text;
    return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  function csvLine(record) {
    const signed = record.signed || {};
    const values = {
      ...record,
      line_number: record.line ? record.line.number : null,
      line_expected: record.line ? record.line.expected : null,
      warnings: record.warnings.map((w) => w.code + ': ' + w.text).join(' | '),
    };
    for (const field of SIGNED_FIELDS) values[field] = field in signed ? signed[field] : null;
    return CSV_FIELDS.map((field) => csvCell(values[field])).join(',');
  }

  function download(name, type, text) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function exportName(extension) {
    return 'logtools-' + new Date().toISOString().slice(0, 10) + '.' + extension;
  }

  function exportCsv() {
    const lines = [CSV_FIELDS.join(',')].concat(entries.map((entry) => csvLine(verdictRecord(entry))));
    download(exportName('csv'), 'text/csv;charset=utf-8', '\ufeff' + lines.join('\r\n') + '\r\n');
  }

  function exportJson() {
    download(exportName('json'), 'application/json', JSON.stringify(entries.map(verdictRecord), null, 2) + '\n');
  }

  // ---- input -------------------------------------------------------------------------
  let nextId = 1;
  let firstVerdict = true;
  let queue = Promise.resolve();

  async function addFiles(files) {
    const read = await Promise.all(files.map(async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    const made = entriesOf(read);
    const fresh = made.filter((candidate) => !isKnown(candidate));
    const duplicates = made.length - fresh.length;
    let pending = document.createDocumentFragment();
    for (let i = 0; i < fresh.length; i++) {
      const entry = fresh[i];
      entry.id = nextId++;
      await run(entry);
      entries.push(entry);
      pending.append(renderRow(entry));
      if (firstVerdict || (i + 1) % FLUSH_EVERY === 0) {
        rows.append(pending);
        pending = document.createDocumentFragment();
        showSummary();
        statusLine.textContent = i + 1 < fresh.length ? fill(t.statusWorking, { done: i + 1, count: fresh.length }) : '';
        if (firstVerdict) performance.mark('logtools-first-verdict');  // for bench/web_page_speed.js
        firstVerdict = false;
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    }
    rows.append(pending);
    showSummary();
    statusLine.textContent = duplicates > 0 ? fill(t.statusDuplicates, { count: duplicates }) : '';
    // For bench/web_page_speed.js: when the last row of a batch is in the table.
    performance.mark('logtools-batch-checked');
  }

  // One task after the other, so that a second drop waits for the first; the table says
  // whether any is still to come (data-busy).
  let waiting = 0;

  function enqueue(task) {
    waiting++;
    day.dataset.busy = 'true';
    queue = queue
      .then(task)
      .catch((error) => {
        statusLine.textContent = String(error && error.message ? error.message : error);
      })
      .then(() => {
        if (--waiting === 0) day.dataset.busy = 'false';
      });
    return queue;
  }

  // Every file checked again with the keys now loaded (a queued task itself).
  async function checkAgain() {
    for (const entry of entries) {
      await run(entry);
      renderRow(entry);
    }
    showSummary();
  }

  function listen() {
    for (const button of document.querySelectorAll('[data-language]')) {
      button.addEventListener('click', () => chooseLanguage(button.dataset.language));
    }
    byId('keys-file').addEventListener('change', (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (file) enqueue(() => loadKeys(file));
    });
    keysRemove.addEventListener('click', () => enqueue(removeKeys));
    byId('input-files').addEventListener('change', (event) => {
      const files = Array.from(event.target.files);
      event.target.value = '';
      enqueue(() => addFiles(files));
    });
    problemsOnly.addEventListener('change', () => {
      for (const entry of entries) applyFilterTo(entry);
    });
    byId('export-csv').addEventListener('click', exportCsv);
    byId('export-json').addEventListener('click', exportJson);
    byId('clear').addEventListener('click', () => enqueue(clearAll));
    // Files dropped anywhere on the page, never opened by the browser in place of it.
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    document.addEventListener('dragleave', () => drop.classList.remove('over'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      const files = Array.from(event.dataTransfer.files);
      enqueue(() => addFiles(files));
    });
  }

  applyLanguage();
  if (!moduleBuilt()) {
    // Opened before web/build: the notice says how to build the module.
    byId('unbuilt').textContent = t.unbuilt;
    for (const section of [keysSection, drop]) section.hidden = true;
    return;
  }
  byId('unbuilt').hidden = true;
  logtools.useWasm({ simd: () => base64Bytes(LOGTOOLS_WASM_BASE64), scalar: scalarModule }).then(
    () => performance.mark('logtools-module-ready'),
    (error) => {
      byId('unbuilt').hidden = false;
      byId('unbuilt').textContent = fill(t.loadFailed, { reason: error && error.message ? error.message : error });
    },
  );
  listen();
  enqueue(showKeys);
})();
