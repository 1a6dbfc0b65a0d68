// The one way the page and its worker instantiate a WebAssembly file. It streams, compiling
// while it downloads, when the server calls it application/wasm; a host that calls it
// application/octet-stream cannot stream it, so then it is compiled from its bytes.
export async function loadWasm(url, imports) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  const streams = String(response.headers.get("Content-Type")).startsWith("application/wasm");
  const { instance } = streams
    ? await WebAssembly.instantiateStreaming(response, imports)
    : await WebAssembly.instantiate(await response.arrayBuffer(), imports);
  return instance;
}
