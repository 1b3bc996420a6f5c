/*
 * Holds the one ListClick record, created on first use and shared.
 */
#include "ui/app/list_click.h"

ListClick &listClick() {
    static ListClick click;
    return click;
}
