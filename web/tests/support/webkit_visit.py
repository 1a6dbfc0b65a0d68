# A first visit to the page in WebKitGTK as a user's browser makes it: website data and an HTTP
# cache kept on disk, which WebDriver's automation session (always ephemeral) never has. Once the
# program runs and the service worker is in charge, prints the names of the caches the page
# left that are not the worker's own, as JSON, and ends with 0; 1 if that takes over a minute.
#   /usr/bin/python3 webkit_visit.py URL DATA_FOLDER   (on the DISPLAY the environment names)
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

READY = "navigator.serviceWorker.controller !== null && window.calventirasto?.state === 'running'"
LEFT_CACHES = "return (await caches.keys()).filter((name) => !name.startsWith('calventirasto-'));"


def main():
    url, data = sys.argv[1], sys.argv[2]
    manager = WebKit2.WebsiteDataManager(base_data_directory=f"{data}/data", base_cache_directory=f"{data}/cache")
    context = WebKit2.WebContext.new_with_website_data_manager(manager)
    context.set_cache_model(WebKit2.CacheModel.WEB_BROWSER)
    view = WebKit2.WebView.new_with_context(context)
    window = Gtk.Window()
    window.set_default_size(1024, 768)
    window.add(view)
    window.show_all()
    outcome = {"status": 1}

    def evaluate(body, then):
        def finished(_view, result):
            try:
                then(view.call_async_javascript_function_finish(result))
            except GLib.Error:
                then(None)  # the page is still loading

        view.call_async_javascript_function(body, -1, None, None, None, None, finished)

    def report(value):
        print(value.to_json(0) if value is not None else "null", flush=True)
        outcome["status"] = 0
        Gtk.main_quit()

    def poll():
        def checked(value):
            if value is not None and value.to_boolean():
                evaluate(LEFT_CACHES, report)
            else:
                GLib.timeout_add(100, poll)

        evaluate(f"return {READY};", checked)
        return False

    def give_up():
        print(f"webkit_visit.py: {url} not running under its service worker after a minute", file=sys.stderr)
        Gtk.main_quit()
        return False

    view.load_uri(url)
    GLib.timeout_add(100, poll)
    GLib.timeout_add_seconds(60, give_up)
    Gtk.main()
    return outcome["status"]


if __name__ == "__main__":
    sys.exit(main())
