// The one way the page and its worker instantiate a WebAssembly file. It streams, compiling
// while it downloads, when the server calls it application/wasm; a host that calls it
// application/octet-stream cannot stream it, so then it is compiled from its bytes. `keep`, if
// given, is handed a copy of the response as it arrives.
export async function loadWasm(url, imports, keep) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  keep?.(response.clone());
  const streams = String(response.headers.get("Content-Type")).startsWith("application/wasm");
  const { instance } = streams
    ? await WebAssembly.instantiateStreaming(response, imports)
    : await WebAssembly.instantiate(await response.arrayBuffer(), imports);
  return instance;
}
