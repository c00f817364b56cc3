// What the web apps of the point of sale share: the API address, ids for new
// rows, numbers from the API's texts, JSON requests and the seller login.
"use strict";

const API = location.origin + "/api";

function $(id) { return document.getElementById(id); }

// A new row id in the form of the point of sale's GUIDs.
function nuevoId() {
  const b = new Uint8Array(16);
  crypto.getRandomValues(b);
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = Array.from(b, (x) => x.toString(16).padStart(2, "0")).join("");
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

// The API sends reals as texts ("12.500000").
function numero(v) { const n = parseFloat(v); return isNaN(n) ? 0 : n; }

// A request to the API: the bearer token when given, a JSON body; the
// answer parsed (null when empty). A status other than 2xx raises.
async function pedirJSON(ruta, opciones = {}, token = "") {
  const cabeceras = {};
  if (token) cabeceras["Authorization"] = "Bearer " + token;
  if (opciones.body) cabeceras["Content-Type"] = "application/json";
  const r = await fetch(API + ruta, Object.assign({}, opciones, { headers: cabeceras }));
  const texto = await r.text();
  if (!r.ok) throw new Error(`El servidor respondió ${r.status}`);
  return texto.trim() ? JSON.parse(texto) : null;
}

// The seller login: the token object of the point of sale.
async function ingresarVendedor(usuario, clave) {
  const r = await pedirJSON("/login", { method: "POST", body: JSON.stringify({ usuario, password: clave }) });
  if (!r || !r.id) throw new Error((r && r.message) || "Usuario o código incorrecto");
  return r;
}
