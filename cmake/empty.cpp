// Placeholder so that a folder with no sources yet still makes a library.
