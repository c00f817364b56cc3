// The guests' ordering page of a table, opened from the table's QR code:
// "/order/<account>/<depot>/<table in Base64>/#t=<table token>". Families,
// products and their add-ons from the point of sale; the order goes to
// "enviarPedido" with the table's token.
"use strict";

// The table from the address's fourth segment; 0 when it does not decode.
function mesaDeLaDireccion() {
  const partes = location.pathname.split("/").filter((x) => x);
  try {
    const n = parseInt(atob(decodeURIComponent(partes[3] || "")), 10);
    return isNaN(n) ? 0 : n;
  } catch (e) {
    return 0;
  }
}

const mesa = mesaDeLaDireccion();
const token = new URLSearchParams(location.hash.slice(1)).get("t") || "";
const carrito = [];

async function cargarFamilias() {
  const familias = (await pedirJSON("/buscarFamiliasPorDominio")) || [];
  const caja = $("familias");
  caja.innerHTML = "";
  const todas = document.createElement("button");
  todas.className = "familia activa";
  todas.textContent = "Todo";
  todas.addEventListener("click", () => elegir(todas, ""));
  caja.appendChild(todas);
  for (const f of familias) {
    const b = document.createElement("button");
    b.className = "familia";
    b.textContent = f.sfamilia;
    b.dataset.id = f.id;
    b.addEventListener("click", () => elegir(b, f.id));
    caja.appendChild(b);
  }
}

async function elegir(boton, familia) {
  document.querySelectorAll(".familia").forEach((b) => b.classList.toggle("activa", b === boton));
  await cargarProductos(familia);
}

async function cargarProductos(familia) {
  const consulta = familia ? "?categoria=" + encodeURIComponent(familia) : "";
  const productos = (await pedirJSON("/buscarProductosPorDominio" + consulta)) || [];
  const caja = $("productos");
  caja.innerHTML = "";
  for (const p of productos) {
    const b = document.createElement("button");
    b.className = "producto";
    b.dataset.id = p.id;
    b.innerHTML = "<strong></strong><small></small>";
    b.querySelector("strong").textContent = p.snombre;
    b.querySelector("small").textContent = "$ " + numero(p.rpreciou).toFixed(2);
    b.addEventListener("click", () => agregar(p));
    caja.appendChild(b);
  }
}

async function agregar(p) {
  let opcionales = [];
  if (p.btieneopcionales === "Y") opcionales = await elegirOpcionales(p);
  carrito.push({ id: nuevoId(), idproducto: p.id, snombre: p.snombre, rpreciou: numero(p.rpreciou), rcantidad: 1,
                 sopcionales: opcionales });
  dibujarCarrito();
}

// The add-ons of a product, chosen in a dialog.
async function elegirOpcionales(p) {
  const lista = (await pedirJSON("/buscarOpcionalesPorProducto?producto=" + encodeURIComponent(p.id))) || [];
  if (!lista.length) return [];
  const caja = $("listaOpcionales");
  caja.innerHTML = "";
  for (const o of lista) {
    const l = document.createElement("label");
    const c = document.createElement("input");
    c.type = "checkbox";
    c.value = o.id;
    l.appendChild(c);
    l.appendChild(document.createTextNode(" " + o.snombre));
    caja.appendChild(l);
  }
  const dialogo = $("opcionales");
  dialogo.showModal();
  return new Promise((listo) => {
    $("confirmarOpcionales").onclick = () => {
      dialogo.close();
      listo(Array.from(caja.querySelectorAll("input:checked"), (c) => c.value));
    };
  });
}

function dibujarCarrito() {
  const ul = $("carrito");
  ul.innerHTML = "";
  let total = 0;
  for (const r of carrito) {
    total += r.rcantidad * r.rpreciou;
    const li = document.createElement("li");
    li.textContent = `${r.rcantidad} x ${r.snombre}`;
    const s = document.createElement("span");
    s.textContent = (r.rcantidad * r.rpreciou).toFixed(2);
    li.appendChild(s);
    ul.appendChild(li);
  }
  $("total").textContent = total.toFixed(2);
}

async function enviar() {
  $("estado").textContent = "";
  if (!carrito.length) { $("estado").textContent = "Elija al menos un producto"; return; }
  try {
    const cuerpo = {
      imesa: String(mesa), id: nuevoId(), token, sobservacion: "", snombre: $("nombre").value.trim(),
      items: carrito.map((r) => ({ id: r.id, idproducto: r.idproducto, rcantidad: r.rcantidad, sopcionales: r.sopcionales })),
    };
    const r = await pedirJSON("/enviarPedido", { method: "POST", body: JSON.stringify(cuerpo) });
    if (r && r.error) throw new Error(r.error);
    carrito.length = 0;
    dibujarCarrito();
    $("estado").textContent = "¡Pedido enviado!";
  } catch (e) {
    $("estado").textContent = "No se pudo enviar el pedido: " + e.message;
  }
}

$("mesa").textContent = mesa > 0 ? "Mesa " + mesa : "Mesa desconocida";
$("enviar").addEventListener("click", enviar);
cargarFamilias().then(() => cargarProductos("")).catch((e) => { $("estado").textContent = e.message; });
