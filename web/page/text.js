// Bytes and text: a file's bytes as the editors hold them and back, byte for byte, and the construction packed
// for a link or local storage.

const cp1251Decoder = new TextDecoder('windows-1251');
const cp1251Encoder = (() => {
  const map = new Map();
  for (let b = 0; b < 256; ++b) {
    const c = cp1251Decoder.decode(new Uint8Array([b]));
    if (!map.has(c)) map.set(c, b);
  }
  return map;
})();

function isUtf8(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch (e) {
    return false;
  }
}

// A file's bytes as text, with how to write the text back: its code page and line end. A line is what the
// files' reader takes for one: up to an LF. Where every LF follows a CR the text holds LF alone and the file's
// line end is CR LF; otherwise every CR stays in the text as it is (a file of CRs alone is one line, as the
// reader reads it). A byte-order mark stays too: the text written back is the file's bytes.
export function decodeFile(bytes) {
  const utf8 = isUtf8(bytes);
  const raw = utf8 ? new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes) : cp1251Decoder.decode(bytes);
  const lfs = (raw.match(/\n/g) || []).length;
  const crlfs = (raw.match(/\r\n/g) || []).length;
  const crlf = lfs > 0 && crlfs === lfs;
  return { text: crlf ? raw.replace(/\r\n/g, '\n') : raw, encoding: utf8 ? 'utf-8' : 'windows-1251', eol: crlf ? '\r\n' : '\n' };
}

export function encodeText(text, encoding, eol) {
  const withEnds = eol === '\n' ? text : text.replace(/\n/g, eol);
  if (encoding === 'utf-8') return new TextEncoder().encode(withEnds);
  const out = new Uint8Array(withEnds.length * 4);
  let n = 0;
  for (const c of withEnds) {
    const b = cp1251Encoder.get(c);
    if (b !== undefined) {
      out[n++] = b;
    } else {
      for (const u of new TextEncoder().encode(c)) out[n++] = u;
    }
  }
  return out.slice(0, n);
}

export function toBase64Url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// Throws on anything that is not base64 (atob's own check), so that a cut or mangled link is told as such.
export function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('characters that are not base64');
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

async function through(stream, bytes) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

// The construction packed: a line of JSON (the two files' sizes, L and Nomera, and the files' code pages where
// given), then the two files' bytes, all compressed with deflate, in base64url. `unpack` throws when the text is
// not one (cut, mangled).
export async function pack({ axyz, cmd, L, nomera, encodings }) {
  const head = { a: axyz.length, c: cmd.length, L, n: nomera ? 1 : 0 };
  if (encodings) head.e = [encodings['Axyz.txt'], encodings['Cmd.txt']];
  const line = new TextEncoder().encode(JSON.stringify(head) + '\n');
  const all = new Uint8Array(line.length + axyz.length + cmd.length);
  all.set(line, 0);
  all.set(axyz, line.length);
  all.set(cmd, line.length + axyz.length);
  return toBase64Url(await through(new CompressionStream('deflate'), all));
}

export async function unpack(text) {
  const all = await through(new DecompressionStream('deflate'), fromBase64Url(text));
  const end = all.indexOf(0x0a);
  const head = JSON.parse(new TextDecoder().decode(all.subarray(0, end < 0 ? 0 : end)));
  const from = end + 1;
  if (!Number.isInteger(head.a) || !Number.isInteger(head.c) || from + head.a + head.c !== all.length) {
    throw new Error('the sizes it gives are not those of what it holds');
  }
  const known = (e) => (e === 'utf-8' || e === 'windows-1251' ? e : undefined);
  const encodings = Array.isArray(head.e) ? { 'Axyz.txt': known(head.e[0]), 'Cmd.txt': known(head.e[1]) } : undefined;
  return { axyz: all.slice(from, from + head.a), cmd: all.slice(from + head.a), L: String(head.L ?? '0'), nomera: head.n === 1,
           encodings };
}
