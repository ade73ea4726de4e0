package org.blockyard.game;

import org.libsdl.app.SDLActivity;

// SDL's activity hosts the same main() as the desktop build.
public class BlockyardActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_mixer", "main"};
    }
}
