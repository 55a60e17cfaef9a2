// The shipped page's script.
import { startPage } from './main.js';

startPage();
