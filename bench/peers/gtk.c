// SPDX-License-Identifier: MIT
// The bench's GTK 3 peer: the same window and the same animation (Alternate with Auto Change)
// written as a GTK user would, with widgets in a GtkFixed at the window's pixel layout, a tick
// callback on the frame clock and the colours set through a style sheet each frame.

#include <gtk/gtk.h>

enum { kStep = 7, kBannerWidth = 79, kPanelWidth = 310 };

typedef struct {
    GtkWidget* panel;
    GtkWidget* banner;
    GtkCssProvider* css;
    int x;
    int step;
    int fore[3];
} Animation;

static GtkWidget* place(GtkWidget* fixed, GtkWidget* widget, int x, int y, int width, int height)
{
    gtk_widget_set_size_request(widget, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
    return widget;
}

static GtkWidget* frame(GtkWidget* fixed, const char* title, int x, int y, int width, int height)
{
    GtkWidget* box = place(fixed, gtk_frame_new(title), x, y, width, height);
    GtkWidget* inside = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(box), inside);
    return inside;
}

static gboolean tick(GtkWidget* widget, GdkFrameClock* clock, gpointer data)
{
    (void)widget;
    (void)clock;
    Animation* animation = data;
    if (animation->x > kPanelWidth - kBannerWidth)
        animation->step = -kStep;
    if (animation->x < 0)
        animation->step = kStep;
    animation->x += animation->step;
    gtk_fixed_move(
        GTK_FIXED(gtk_widget_get_parent(animation->banner)), animation->banner, animation->x, 0);
    for (int component = 0; component < 3; ++component)
        animation->fore[component] = (animation->fore[component] + 1) % 256;
    const guint32 back = g_random_int() & 0xffffff;
    char style[160];
    g_snprintf(style, sizeof style,
        "#banner { color: #%02x%02x%02x; background-color: #%06x; } "
        "#panel { background-color: #%06x; }",
        animation->fore[0], animation->fore[1], animation->fore[2], back, back);
    gtk_css_provider_load_from_data(animation->css, style, -1, NULL);
    return G_SOURCE_CONTINUE;
}

static void colourBoxes(GtkWidget* fixed)
{
    const char* names[] = { "Red", "Green", "Blue" };
    for (int row = 0; row < 3; ++row) {
        GtkWidget* caption = place(fixed, gtk_label_new(names[row]), 3, 21 * row, 34, 22);
        gtk_label_set_xalign(GTK_LABEL(caption), 1);
        GtkWidget* box = place(fixed, gtk_entry_new(), 39, 21 * row, 67, 22);
        gtk_entry_set_width_chars(GTK_ENTRY(box), 1);
        gtk_entry_set_text(GTK_ENTRY(box), "0");
    }
}

static void directions(GtkWidget* fixed)
{
    GtkWidget* left = place(fixed, gtk_radio_button_new_with_label(NULL, "Left"), 3, 0, 79, 19);
    GtkWidget* right
        = place(fixed, gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(left), "Right"),
            3, 18, 79, 22);
    GtkWidget* alternate = place(fixed,
        gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(right), "Alternate"), 3, 39,
        79, 19);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(alternate), TRUE);
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    static Animation animation = { .x = -75, .step = kStep };
    for (int component = 0; component < 3; ++component)
        animation.fore[component] = g_random_int_range(0, 256);
    animation.css = gtk_css_provider_new();
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
        GTK_STYLE_PROVIDER(animation.css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Tavendro, version 1.0");
    gtk_window_set_default_size(GTK_WINDOW(window), 312, 260);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), fixed);

    GtkWidget* screen = frame(fixed, "Test Screen", 0, 0, 310, 130);
    animation.panel = gtk_widget_get_parent(screen);
    gtk_widget_set_name(animation.panel, "panel");
    animation.banner = place(screen, gtk_label_new("Type your message here"), -75, 0, 79, 115);
    gtk_widget_set_name(animation.banner, "banner");
    gtk_label_set_line_wrap(GTK_LABEL(animation.banner), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(animation.banner), 1);
    gtk_label_set_xalign(GTK_LABEL(animation.banner), 0);
    gtk_label_set_yalign(GTK_LABEL(animation.banner), 0);

    GtkWidget* button
        = place(fixed, gtk_button_new_with_label("Change Background Color"), 129, 132, 73, 52);
    gtk_label_set_line_wrap(GTK_LABEL(gtk_bin_get_child(GTK_BIN(button))), TRUE);
    directions(frame(fixed, "Direction", 27, 132, 103, 79));
    GtkWidget* check
        = place(fixed, gtk_check_button_new_with_label("Auto Change"), 132, 186, 67, 25);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), TRUE);
    colourBoxes(frame(fixed, "Color Control", 201, 132, 109, 79));
    GtkWidget* message = place(fixed, gtk_entry_new(), 0, 213, 310, 46);
    gtk_entry_set_text(GTK_ENTRY(message), "Type your message here");

    gtk_widget_add_tick_callback(animation.banner, tick, &animation, NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
