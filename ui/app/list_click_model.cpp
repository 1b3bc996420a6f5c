/*
 * Resolves the recorded contact number or group id through the link; nullptr when nothing was
 * recorded.
 */
#include "core/link.h"
#include "ui/app/list_click.h"

ZynContact *ListClick::findContact(const ZynLink &link) const {
    return contact ? link.findContact(*contact) : nullptr;
}

ZynGroup *ListClick::findGroup(const ZynLink &link) const {
    return group ? link.findGroup(*group) : nullptr;
}

ListClick &listClick() {
    static ListClick click;
    return click;
}
