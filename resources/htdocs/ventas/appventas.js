// The waiters' page: a seller logs in, picks a table of the floor, adds
// products and sends the whole order of the table to the point of sale.
"use strict";

// The point of sale's push server (tables changed elsewhere).
const AVISOS = "ws://localhost:8080/";

const estado = { token: "", vendedor: "", mesa: 0, pedido: null, renglones: [], productos: [] };

function ahoraISO() { return new Date().toISOString(); }

// The API with this waiter's token.
function pedir(ruta, opciones = {}) { return pedirJSON(ruta, opciones, estado.token); }

async function ingresar(ev) {
  ev.preventDefault();
  $("errorIngreso").textContent = "";
  try {
    const r = await ingresarVendedor($("usuario").value.trim(), $("clave").value);
    estado.token = r.id;
    estado.vendedor = r.userId || "";
    $("vendedor").textContent = $("usuario").value.trim();
    $("ingreso").classList.add("oculto");
    await mostrarSalon();
  } catch (e) {
    $("errorIngreso").textContent = e.message;
  }
}

async function mostrarSalon() {
  $("mesa").classList.add("oculto");
  $("salon").classList.remove("oculto");
  const [rango, tablero, asignadas] = await Promise.all([
    pedir("/rangomesas"),
    pedir("/mesas-websocket"),
    pedir("/asignarmesas?idvendedor=" + encodeURIComponent(estado.vendedor)).catch(() => null),
  ]);
  const pedidos = (tablero && tablero.pedidos) || [];
  // The tables assigned to this waiter; the whole range when that list
  // cannot be read.
  let numeros = Array.isArray(asignadas) ? asignadas.map(Number) : null;
  if (numeros === null) {
    numeros = [];
    const desde = rango.RangoDeMesas ? rango.RangoDeMesasDesde : 1;
    const hasta = rango.RangoDeMesas ? rango.RangoDeMesasHasta : rango.CantidadDeMesas;
    for (let n = desde; n <= hasta; n++) numeros.push(n);
  }
  const caja = $("mesas");
  caja.innerHTML = "";
  for (const n of numeros) {
    const b = document.createElement("button");
    const pedido = pedidos.find((p) => Number(p.imesa) === n);
    b.className = "mesa" + (pedido ? (Number(pedido.iestado) === 7 ? " precuenta" : " ocupada") : "");
    b.textContent = n;
    b.dataset.mesa = n;
    b.addEventListener("click", () => abrirMesa(n, pedido || null));
    caja.appendChild(b);
  }
}

async function abrirMesa(n, pedido) {
  estado.mesa = n;
  estado.pedido = pedido;
  estado.renglones = pedido ? pedido.items.map((i) => Object.assign({ guardado: true }, i)) : [];
  $("salon").classList.add("oculto");
  $("mesa").classList.remove("oculto");
  $("tituloMesa").textContent = "Mesa " + n;
  $("estado").textContent = "";
  if (!estado.productos.length) estado.productos = (await pedir("/buscarProductosPorDominio?ilimit=200")) || [];
  const caja = $("productos");
  caja.innerHTML = "";
  for (const p of estado.productos) {
    const b = document.createElement("button");
    b.className = "producto";
    b.dataset.id = p.id;
    b.innerHTML = `<strong></strong><small></small>`;
    b.querySelector("strong").textContent = p.snombre;
    b.querySelector("small").textContent = "$ " + numero(p.rpreciou).toFixed(2);
    b.addEventListener("click", () => agregar(p));
    caja.appendChild(b);
  }
  dibujarPedido();
}

function agregar(p) {
  const precio = numero(p.rpreciou);
  const existente = estado.renglones.find((r) => !r.guardado && r.idproducto === p.id);
  if (existente) {
    existente.rcantidad += 1;
  } else {
    estado.renglones.push({ id: nuevoId(), idproducto: p.id, scodproducto: p.scodproducto, stipoproducto: p.stipoproducto,
                            snombre: p.snombre, rcantidad: 1, rpreciou: precio, rporciva: numero(p.rporciva),
                            rporcdgr: numero(p.rporcdgr), rcostou: numero(p.rcostou), idfamilia: p.idfamilia || "" });
  }
  dibujarPedido();
}

function total() { return estado.renglones.reduce((s, r) => s + numero(r.rcantidad) * numero(r.rpreciou), 0); }

function dibujarPedido() {
  const ul = $("renglones");
  ul.innerHTML = "";
  for (const r of estado.renglones) {
    const li = document.createElement("li");
    li.textContent = `${numero(r.rcantidad)} x ${r.snombre}`;
    const importe = document.createElement("span");
    importe.textContent = (numero(r.rcantidad) * numero(r.rpreciou)).toFixed(2);
    li.appendChild(importe);
    ul.appendChild(li);
  }
  $("total").textContent = total().toFixed(2);
}

// The whole order of the table, as the point of sale stores it.
function cuerpoPedido(cerrar) {
  const idPedido = estado.pedido ? estado.pedido.id : nuevoId();
  const ahora = ahoraISO();
  const t = total();
  const items = estado.renglones.map((r, i) => ({
    id: r.id, idpedido: idPedido, idnumlinea: i + 1, idproducto: r.idproducto, scodproducto: r.scodproducto || "",
    stipoproducto: r.stipoproducto || "P", snombre: r.snombre, sconcepto: r.sconcepto || "", iestado: 4,
    fcarga: r.fcarga || ahora, rcantidad: numero(r.rcantidad), rpreciou: numero(r.rpreciou),
    rneto: numero(r.rcantidad) * numero(r.rpreciou), rdescuentos: 0, rimpuestos: 0, rporciva: numero(r.rporciva),
    rporcdgr: numero(r.rporcdgr), rtotal: numero(r.rcantidad) * numero(r.rpreciou), rcostou: numero(r.rcostou),
    idfamilia: r.idfamilia || "",
  }));
  return {
    pedido: { id: idPedido, imesa: String(estado.mesa), fcarga: ahora, rtotneto: t, rtotdescuento: 0, rtotimpuestos: 0,
              rtotbruto: t, idvendedor: estado.vendedor, scondventa: "CDO", scondpago: "EFE", banulado: "F", itipo: 1,
              iestado: cerrar ? 7 : 0, iorigen: 1, fmodificacion: ahora },
    items,
    cerrar_mesa: !!cerrar,
    modificada: !!estado.pedido,
  };
}

async function enviar(cerrar) {
  $("estado").textContent = "";
  if (!estado.renglones.length) { $("estado").textContent = "El pedido está vacío"; return; }
  try {
    const r = await pedir("/pedidosmesas", { method: "POST", body: JSON.stringify(cuerpoPedido(cerrar)) });
    if (r && r.error) throw new Error(r.error);
    if (cerrar) await pedir("/cerrar-mesa", { method: "POST", body: JSON.stringify({ mesa: estado.mesa }) });
    await mostrarSalon();
  } catch (e) {
    $("estado").textContent = e.message;
  }
}

function escucharAvisos() {
  try {
    const ws = new WebSocket(AVISOS);
    ws.onmessage = () => { if (!$("salon").classList.contains("oculto")) mostrarSalon().catch(() => {}); };
    ws.onclose = () => setTimeout(escucharAvisos, 10000);
  } catch (e) { /* without pushes the floor refreshes on every visit */ }
}

$("ingreso").addEventListener("submit", ingresar);
$("enviar").addEventListener("click", () => enviar(false));
$("cerrar").addEventListener("click", () => enviar(true));
$("volver").addEventListener("click", () => mostrarSalon());
escucharAvisos();
