// With a screen reader: after each key a status says in a few Italian words what changed, the
// canvas is described by the view it shows (after Q, by the program's end), the help page's
// rule of dashes is not read, and after Q the on-screen keys stay disabled until "Ricomincia".
const test = require("node:test");
const assert = require("node:assert/strict");
const { ViewerPage } = require("./support/viewer_page");
const { useServerAndBrowser } = require("./support/session");

const session = useServerAndBrowser();

// The canvas's description, as the accessibility tree holds it, and the status's words.
async function heard(viewer) {
  const cdp = await viewer.page.context().newCDPSession(viewer.page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const canvas = nodes.find((node) => node.name?.value === "Schermo di CALVENTIRASTO");
  const spoken = await viewer.page.evaluate(() => document.getElementById("spoken").textContent);
  return { description: canvas?.description?.value ?? "", spoken };
}

const steps = [
  ["", "", "Le sette stelle del Grande Carro viste da azimut 0°, elevazione 90°; nomi nascosti; riferimenti: nessuno"],
  [
    "N",
    "Nomi mostrati",
    "Le sette stelle del Grande Carro viste da azimut 0°, elevazione 90°; nomi mostrati; riferimenti: nessuno",
  ],
  [
    "R",
    "Riferimenti: assi cartesiani",
    "Le sette stelle del Grande Carro viste da azimut 0°, elevazione 90°; nomi mostrati; riferimenti: assi cartesiani",
  ],
  ["R", "Riferimenti: assi cartesiani e linee di collegamento", null],
  ["R", "Riferimenti: nessuno", null],
  [
    "V",
    "Punto di vista: azimut 0°, elevazione 90°. Frecce per girare, Invio per confermare",
    "Punto di vista: assi X, Y e Z visti da azimut 0°, elevazione 90°",
  ],
  ["<Up>", "Azimut 0°, elevazione 95°", "Punto di vista: assi X, Y e Z visti da azimut 0°, elevazione 95°"],
  ["<Left>", "Azimut 5°, elevazione 95°", null],
  ["<Right>", "Azimut 0°, elevazione 95°", null],
  ["<Right>", "Azimut 355°, elevazione 95°", null],
  [
    "<Enter>",
    "Vista da azimut 355°, elevazione 95°",
    "Le sette stelle del Grande Carro viste da azimut 355°, elevazione 95°; nomi mostrati; riferimenti: nessuno",
  ],
  ["N", "Nomi nascosti", null],
  ["I", "Informazioni, pagina 1 di 2", "Informazioni, pagina 1 di 2: i tasti del programma"],
  ["x", "Informazioni, pagina 2 di 2", "Informazioni, pagina 2 di 2: disposizione delle stelle rispetto alla Terra"],
  ["x", "Menu", null],
  // The program ends: the canvas shows its last screen, but no view is there any more.
  ["Q", "Menu", "Programma terminato"],
];

test("after each key the status says what changed, and the canvas's description follows the view", async () => {
  const viewer = await ViewerPage.open(session.browser, session.server.url);
  for (const [key, spoken, description] of steps) {
    if (key !== "") await viewer.press(key);
    const now = await heard(viewer);
    assert.equal(now.spoken, spoken, `after ${key}`);
    if (description !== null) assert.equal(now.description, description, `after ${key}`);
  }
  await viewer.page.getByRole("button", { name: "Ricomincia" }).click();
  await viewer.waitForStart();
  assert.deepEqual(
    await heard(viewer),
    { description: steps[0][2], spoken: "" },
    "after Ricomincia, the first view again",
  );
  assert.equal(await viewer.page.evaluate(() => document.getElementById("spoken").getAttribute("role")), "status");
  await viewer.close();
});

test("a key that changes nothing says nothing new", async () => {
  const viewer = await ViewerPage.open(session.browser, session.server.url);
  await viewer.press("N");
  await viewer.press("x");
  assert.equal((await heard(viewer)).spoken, "Nomi mostrati");
  await viewer.close();
});

test("the help page is read without its rule of dashes", async () => {
  const viewer = await ViewerPage.open(session.browser, session.server.url);
  await viewer.press("I");
  const rows = await viewer.screenText();
  assert.ok(rows.length > 10, rows.join("\n"));
  assert.ok(rows.includes(" DI GRUPPO ASTROFILI"), rows.join("\n"));
  assert.deepEqual(
    rows.filter((row) => !/[0-9A-Za-zÀ-ÿ]/.test(row)),
    [],
  );
  await viewer.close();
});

test("after Q the on-screen keys are disabled and give nothing, until Ricomincia", async () => {
  const viewer = await ViewerPage.open(session.browser, session.server.url);
  await viewer.press("Q");
  const keys = viewer.page.locator("#keys button[data-key]");
  assert.equal(await keys.count(), 10);
  for (let i = 0; i < 10; ++i) assert.equal(await keys.nth(i).isDisabled(), true);
  await viewer.page.locator("#keys .r").dispatchEvent("pointerdown", { button: 0, pointerId: 1 });
  await viewer.page.keyboard.press("R");
  assert.equal((await viewer.progress()).keysSent, 1, "only the Q");
  await viewer.page.getByRole("button", { name: "Ricomincia" }).click();
  await viewer.waitForStart();
  for (let i = 0; i < 10; ++i) assert.equal(await keys.nth(i).isDisabled(), false);
  await viewer.deliver(() => viewer.page.getByRole("button", { name: "R, riferimenti" }).click());
  assert.equal((await heard(viewer)).spoken, "Riferimenti: assi cartesiani");
  await viewer.close();
});
