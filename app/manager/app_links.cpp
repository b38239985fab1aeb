/*
 * Keeps the registrations of the upper layers in one process-wide object, built on first use and
 * reached without a lock; setters replace one member, and getters return references into it.
 */
#include "app/manager/app_links.h"

namespace app {
namespace {
struct Links {
  MatchLayerLink match;
  std::function<MatchControllerLink*()> controller;
  MenuLink menu;
};
Links& L() {
  static Links links;
  return links;
}
}  // namespace

void SetMatchLayerLink(MatchLayerLink link) { L().match = std::move(link); }
const MatchLayerLink& GetMatchLayerLink() { return L().match; }
void SetMatchControllerLookup(std::function<MatchControllerLink*()> lookup) { L().controller = std::move(lookup); }
// An unset lookup reads as no controller.
MatchControllerLink* FindMatchController() { return L().controller ? L().controller() : nullptr; }
void SetMenuLink(MenuLink link) { L().menu = std::move(link); }
const MenuLink& GetMenuLink() { return L().menu; }
void ResetAppLinks() { L() = Links{}; }

}  // namespace app
