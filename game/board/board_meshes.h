#pragma once
// The board's shapes, made in code: the tiles and the board's base, the three
// block levels, the dome, the worker figure, the flat marks (rings, discs,
// arrows, bars) and the card tokens. Every maker returns a new mesh with
// vertices, triangles, normals and UVs. Solid shapes are closed, their
// triangles wound so that the cross product of (b - a) and (c - a) points
// out of the shape (the renderer culls the other side), their normals point
// outward.
//
// Placement: a piece that stands (block, dome, worker, token, mark) stands
// on its origin, y from 0 up; a tile's top is at y = 0, the tile below it.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace game::board_meshes {

// A point of a turned outline: its distance from the axis and its height.
// `smooth` blends the normals of the two segments that meet there (a round
// surface); elsewhere the segments meet at a crease.
struct ProfilePoint {
  float radius = 0.0f;
  float y = 0.0f;
  bool smooth = false;
};

// The solid made by turning `profile` about the y axis in `sides` steps.
// The outline runs from the bottom up on the outside. An end off the axis
// gets a flat cap; with `loop` the last point joins the first and there
// are no caps (a ring's cross section). `flatSides` makes a polygonal
// prism with flat faces whose distance from the axis is the radius (a
// square block with 4 sides), else a round surface. `startAngle` in
// degrees turns the first corner.
platform::Ref<platform::Mesh> Turned(const std::vector<ProfilePoint>& profile, int sides, bool flatSides,
                                     bool loop = false, float startAngle = 0.0f);

// A flat solid from an outline in the x-z plane (any winding) and a
// triangulation of it (index triples into `outline`), `thickness` high
// from y = 0.
platform::Ref<platform::Mesh> Extruded(const std::vector<platform::Vector2>& outline,
                                       const std::vector<int>& capTriangles, float thickness);

// A square board tile `width` wide, its top at 0 with a bevelled rim that
// falls by `bevel` to its edge, `depth` deep.
platform::Ref<platform::Mesh> Tile(float width, float depth, float bevel);
// A square slab `width` wide, `height` high from y = 0, its top edge
// chamfered by `bevel` (the board's base, a mark's bar when `length`
// differs from `width`).
platform::Ref<platform::Mesh> Slab(float width, float length, float height, float bevel);
// A block of `level` (1 to 3) `width` wide and `height` high: a plinth at
// the foot, a narrower body and a band at the top, so that a stack shows its
// levels. The level shows in its shape as well as its colour: its body has
// as many recesses as the level, and it has four, eight or twelve sides
// (square, then ever rounder as the tower rises).
platform::Ref<platform::Mesh> Block(float width, float height, int level = 1);
// A dome of `radius` on a low rim, `height` high in all.
platform::Ref<platform::Mesh> Dome(float radius, float height);
// The worker figure: a round base, a tapering body with shoulders, a
// neck and a round head; `height` tall, `width` across its base.
platform::Ref<platform::Mesh> WorkerFigure(float height, float width);
// A flat ring from `inner` to `outer` radius, `thickness` high.
platform::Ref<platform::Mesh> Ring(float outer, float inner, float thickness);
// A flat disc with a rounded edge.
platform::Ref<platform::Mesh> Disc(float radius, float thickness);
// A flat arrow pointing along +z, `length` long, centred on the origin in
// x and z, its head `width` wide.
platform::Ref<platform::Mesh> Arrow(float length, float width, float thickness);
// A card token: a coin with a raised rim and a sunken face.
platform::Ref<platform::Mesh> Token(float radius, float thickness);
// A copy of `mesh` turned by `yaw` degrees about the y axis (+z turns to
// (sin yaw, 0, cos yaw)).
platform::Ref<platform::Mesh> Rotated(const platform::Ref<platform::Mesh>& mesh, float yaw);
// A copy of `mesh` moved by `offset`.
platform::Ref<platform::Mesh> Shifted(const platform::Ref<platform::Mesh>& mesh, platform::Vector3 offset);

}  // namespace game::board_meshes
