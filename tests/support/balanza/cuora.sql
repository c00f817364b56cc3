-- The Systel scale database as the upload sees it: the picture and product
-- tables, the price-list validity, and the three merge functions, each of
-- which records its call (arguments joined by "|") in "llamadas".
CREATE TABLE llamadas (n serial PRIMARY KEY, funcion text NOT NULL, args text NOT NULL);

CREATE TABLE "image" (
  "image_id" varchar(32) PRIMARY KEY,
  "isactive" char(1) NOT NULL,
  "created" timestamp NOT NULL,
  "createdby" varchar(60) NOT NULL,
  "updated" timestamp NOT NULL,
  "updatedby" varchar(60) NOT NULL,
  "name" varchar(255) NOT NULL,
  "imageurl" varchar(120),
  "binarydata" bytea,
  "width" numeric,
  "height" numeric,
  "isproducticon" char(1) NOT NULL,
  "isproductimage" char(1) NOT NULL,
  "issupplierimage" char(1) NOT NULL,
  "isrsiimage" char(1) NOT NULL,
  "mimetype" varchar(20),
  "isadvertisingimage" char(1) NOT NULL,
  "iscompanyimage" char(1) NOT NULL,
  "ispreserveimage" char(1) NOT NULL
);

CREATE TABLE "product" (
  "product_id" integer PRIMARY KEY,
  "value" varchar(40) NOT NULL,
  "name" varchar(56) NOT NULL,
  "image_id" varchar(32)
);

CREATE TABLE pricelist_version (
  pricelist_version_id varchar(32) PRIMARY KEY,
  validfrom timestamp,
  validto timestamp
);
INSERT INTO pricelist_version VALUES ('Precios', NULL, NULL);

CREATE FUNCTION public.merge_price_list(p_nombre varchar) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO llamadas (funcion, args) VALUES ('merge_price_list', p_nombre);
END $$;

CREATE FUNCTION public.merge_product(p_id integer, p_value varchar, p_name varchar, p_a numeric, p_b numeric,
                                     p_c varchar, p_d char, p_e numeric, p_f varchar, p_g numeric, p_h varchar,
                                     p_i varchar) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO llamadas (funcion, args)
    VALUES ('merge_product', concat_ws('|', p_id, p_value, p_name, p_a, p_b, p_c, p_d, p_e, p_f, p_g, p_h, p_i));
  INSERT INTO "product" ("product_id", "value", "name") VALUES (p_id, p_value, p_name)
    ON CONFLICT ("product_id") DO UPDATE SET "value" = EXCLUDED."value", "name" = EXCLUDED."name";
END $$;

-- A price for product 666 is refused, to show a failure halfway.
CREATE FUNCTION public.merge_product_price(p_lista varchar, p_id integer, p_precio numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_id = 666 THEN
    RAISE EXCEPTION 'precio rechazado para %', p_id;
  END IF;
  INSERT INTO llamadas (funcion, args) VALUES ('merge_product_price', concat_ws('|', p_lista, p_id, p_precio));
END $$;
