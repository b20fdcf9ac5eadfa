// Asks the Wayland compositor for an activation token (xdg_activation_v1), as a launcher does
// before it starts a program, and prints it on a line of its own. The connection stays open
// until standard input is closed, so that the token lives as long as the caller needs it.
// Exit codes: 0 printed, 2 no compositor, 3 no xdg_activation_v1, 4 no token given.
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"

static struct xdg_activation_v1* activation;
static char token[512];
static int done;

static void global_added(void* data, struct wl_registry* registry, uint32_t name,
                         const char* interface, uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}

static void global_removed(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static void token_done(void* data, struct xdg_activation_token_v1* object, const char* value) {
    (void)data;
    (void)object;
    snprintf(token, sizeof token, "%s", value);
    done = 1;
}

static const struct xdg_activation_token_v1_listener token_listener = {token_done};

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "activation-token: no Wayland compositor\n");
        return 2;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!activation) {
        fprintf(stderr, "activation-token: the compositor offers no xdg_activation_v1\n");
        return 3;
    }
    struct xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &token_listener, NULL);
    if (argc > 1) xdg_activation_token_v1_set_app_id(request, argv[1]);
    xdg_activation_token_v1_commit(request);
    while (!done && wl_display_dispatch(display) >= 0) {
    }
    if (!done || token[0] == '\0') {
        fprintf(stderr, "activation-token: the compositor gave no token\n");
        return 4;
    }
    printf("%s\n", token);
    fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    xdg_activation_token_v1_destroy(request);
    wl_display_disconnect(display);
    return 0;
}
