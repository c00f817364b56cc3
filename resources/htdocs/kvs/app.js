// The kitchen display: after a seller login, the lines of every table still
// pending for the kitchen; a tap marks a line prepared.
"use strict";

// The point of sale's push server: a table changed, read again at once.
const AVISOS = "ws://localhost:8080/";
const PENDIENTE = 4;
const PREPARADO = 6;

let token = "";

// The API with the kitchen's token.
function pedir(ruta, opciones = {}) { return pedirJSON(ruta, opciones, token); }

async function ingresar(ev) {
  ev.preventDefault();
  $("errorIngreso").textContent = "";
  try {
    const r = await ingresarVendedor($("usuario").value.trim(), $("clave").value);
    token = r.id;
    $("ingreso").classList.add("oculto");
    $("cocina").classList.remove("oculto");
    await actualizar();
    setInterval(() => actualizar().catch(() => {}), 5000);
    escucharAvisos();
  } catch (e) {
    $("errorIngreso").textContent = e.message;
  }
}

async function actualizar() {
  const tablero = await pedir("/mesas-websocket");
  const caja = $("renglones");
  caja.innerHTML = "";
  let pendientes = 0;
  for (const pedido of (tablero && tablero.pedidos) || []) {
    for (const item of pedido.items || []) {
      if (Number(item.iestado) !== PENDIENTE) continue;
      pendientes++;
      const b = document.createElement("button");
      b.className = "renglon";
      b.dataset.id = item.id;
      b.innerHTML = "<strong></strong><div></div><small></small>";
      b.querySelector("strong").textContent = "Mesa " + Number(pedido.imesa);
      b.querySelector("div").textContent = `${Number(item.rcantidad)} x ${item.snombre}`;
      b.querySelector("small").textContent = item.comentario || "";
      b.addEventListener("click", () => preparado(b, item.id));
      caja.appendChild(b);
    }
  }
  $("resumen").textContent = pendientes + " pendientes";
}

async function preparado(boton, id) {
  try {
    const r = await pedir("/itemskds", { method: "POST", body: JSON.stringify({ id, iestado: PREPARADO }) });
    if (r && r.error) throw new Error(r.error);
    boton.classList.add("listo");
    setTimeout(() => actualizar().catch(() => {}), 600);
  } catch (e) {
    $("estado").textContent = e.message;
  }
}

function escucharAvisos() {
  try {
    const ws = new WebSocket(AVISOS);
    ws.onmessage = () => actualizar().catch(() => {});
    ws.onclose = () => setTimeout(escucharAvisos, 10000);
  } catch (e) { /* the display still refreshes every five seconds */ }
}

$("ingreso").addEventListener("submit", ingresar);
