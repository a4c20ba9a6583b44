// The verification page: every dropped or chosen IGC file is checked by logverif (the
// WebAssembly module, through verify.js) with the trusted keys the user loaded, and gets
// one row of the table. The key file stays in the browser's local storage until removed.
(function () {
  'use strict';

  const STORAGE_KEY = 'logverif.trustedKeys';

  const keysStatus = document.getElementById('keys-status');
  const keysSection = document.getElementById('keys');
  const keysWarnings = document.getElementById('keys-warnings');
  const keysRemove = document.getElementById('keys-remove');
  const table = document.getElementById('results');
  const rows = table.querySelector('tbody');
  const drop = document.getElementById('drop');

  // The module is part of the page (dist/logverif-wasm.js): a page opened from a file://
  // URL may not fetch files.
  logtools.useWasm(Uint8Array.from(atob(LOGTOOLS_WASM_BASE64), (c) => c.charCodeAt(0)));

  // ---- trusted keys ----------------------------------------------------------------
  // Kept as the file's bytes, one character per byte, so that they reach logverif unchanged.
  let trustedKeys = readStoredKeys();

  function readStoredKeys() {
    try {
      const stored = JSON.parse(localStorage.getItem(STORAGE_KEY));
      return stored && typeof stored.bytes === 'string' ? stored : null;
    } catch (error) {
      return null;
    }
  }

  function keyBytes() {
    return trustedKeys ? Uint8Array.from(trustedKeys.bytes, (c) => c.charCodeAt(0)) : null;
  }

  async function showKeys() {
    keysWarnings.replaceChildren();
    keysRemove.hidden = trustedKeys === null;
    keysSection.classList.toggle('untrusted', trustedKeys === null);
    if (trustedKeys === null) {
      keysStatus.textContent = 'No key is trusted: every file fails its check until you load a trusted-keys.txt.';
      return;
    }
    keysStatus.textContent = `${trustedKeys.name}, loaded ${trustedKeys.loaded}` +
      (trustedKeys.kept ? ' (kept in this browser until removed).' : ' (this browser cannot keep it).');
    // logverif reads the key file before anything else and reports its malformed lines
    // ahead of any other message; a run without an IGC file shows them.
    const run = await logtools.verify(new Uint8Array(0), "91JD0011.igc", keyBytes());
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
      localStorage.setItem(STORAGE_KEY, JSON.stringify(trustedKeys));
    } catch (error) {
      trustedKeys.kept = false;
    }
    await showKeys();
    await checkAgain();
  }

  async function removeKeys() {
    trustedKeys = null;
    try {
      localStorage.removeItem(STORAGE_KEY);
    } catch (error) {
      // nothing stored
    }
    await showKeys();
    await checkAgain();
  }

  // ---- verdicts --------------------------------------------------------------------
  function verdictOf(result) {
    switch (result.exitCode) {
      case 0: return { text: 'unchanged', kind: 'unchanged' };
      case 9: return { text: 'flight data changed', kind: 'changed' };
      case 10: return { text: 'task changed', kind: 'changed' };
      case 7:
        // A status line means the key was trusted and its signature did not decrypt.
        return result.stdoutText.includes('-> Fehler!')
          ? { text: 'signature cannot be decrypted', kind: 'changed' }
          : { text: 'key not trusted', kind: 'untrusted' };
      case 5: return { text: 'name is not an IGC short file name', kind: 'other' };
      default: return { text: 'not a file of this kind', kind: 'other' };
    }
  }

  // What logverif says after its fatal message: the line that differs, where it names one.
  function lineThatDiffers(stderrText) {
    const bell = stderrText.indexOf('\u0007');
    if (bell < 0) return '';
    const afterMessage = stderrText.slice(bell + 1).replace(/^\n+/, '');
    const end = afterMessage.indexOf('\n');
    return end < 0 ? '' : afterMessage.slice(end + 1).trim();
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

  // Date, pilot and glider as the file's H records state them, for the table only; the
  // verdict says whether they are what the recorder signed.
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

  function cell(text, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    return td;
  }

  async function check(entry) {
    const result = await logtools.verify(entry.bytes, entry.name, keyBytes());
    const verdict = verdictOf(result);
    const fields = headerFields(entry.bytes);
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = 'German text';
    const consoleText = document.createElement('pre');
    consoleText.textContent = asConsoleShowsIt(result.stdoutText + result.stderrText);
    details.append(summary, consoleText);
    const programText = document.createElement('td');
    programText.append(details);

    const row = document.createElement('tr');
    row.className = verdict.kind;
    row.dataset.exitCode = String(result.exitCode);
    const date = cell(fields.date || result.nameExplanation.split(',')[0].replace(/^Datum: /, ''), 'date');
    if (result.nameExplanation) date.title = result.nameExplanation;
    row.append(cell(entry.name, 'name'), date, cell(fields.pilot), cell(fields.glider, 'glider'),
               cell(verdict.text, 'verdict'), cell(lineThatDiffers(result.stderrText), 'line'), programText);
    if (entry.row) entry.row.replaceWith(row);
    else rows.append(row);
    entry.row = row;
    table.hidden = false;
  }

  const entries = [];

  async function checkFiles(files) {
    for (const file of files) {
      const entry = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), row: null };
      entries.push(entry);
      await check(entry);
    }
  }

  async function checkAgain() {
    for (const entry of entries) await check(entry);
  }

  // ---- input -----------------------------------------------------------------------
  document.getElementById('keys-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) loadKeys(file);
  });
  keysRemove.addEventListener('click', removeKeys);
  document.getElementById('igc-files').addEventListener('change', (event) => {
    const files = Array.from(event.target.files);
    event.target.value = '';
    checkFiles(files);
  });
  // Files dropped anywhere on the page, never opened by the browser in place of it.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    checkFiles(Array.from(event.dataTransfer.files));
  });

  showKeys();
})();
