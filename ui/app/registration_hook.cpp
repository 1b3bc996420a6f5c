/*
 * The program's one set of registration hooks, made on first use.
 */
#include "ui/app/registration_hook.h"

RegistrationHooks &registrationHooks() {
    static RegistrationHooks hooks;
    return hooks;
}
